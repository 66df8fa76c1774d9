#pragma once

class QNetworkAccessManager;
class QObject;

namespace Net {

// A network manager for service calls: it keeps no cookies (a jar that
// neither stores nor returns any) and no cache.
QNetworkAccessManager* makeManager(QObject* parent = nullptr);

} // namespace Net
