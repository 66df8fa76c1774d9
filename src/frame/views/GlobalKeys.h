#pragma once

#include <QList>
#include <QString>

// Global keys, Super+Alt+`letter`, each running a named action: `press` (and
// `release` when the key comes up, for a key held down). A key exists only
// while its module is in the program. The `early` ones are grabbed with the
// talk keys, the others a few steps later.
class GlobalKeys {
public:
    struct GlobalKey {
        char letter;
        QString name; // as the user reads it: "Super+Alt+K"
        QString press;
        QString release;
        bool early = false;
    };
    void addGlobalKey(GlobalKey key) { m_keys.append(std::move(key)); }
    const QList<GlobalKey>& globalKeys() const { return m_keys; }

private:
    QList<GlobalKey> m_keys;
};
