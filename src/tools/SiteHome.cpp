#include "tools/SiteHome.h"

#include <QHostAddress>

#include <libpsl.h>

#include <arpa/inet.h>

namespace {

// The newest list on this computer, else the one built into the library;
// without either no host is a home page.
const psl_ctx_t* suffixes()
{
    static const psl_ctx_t* const context = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return context;
}

// Any form the system's address parser takes ("1.2", "0x7f.1") is an address.
bool numeric(const QByteArray& host)
{
    in_addr parsed{};
    return !QHostAddress(QString::fromLatin1(host)).isNull() || ::inet_aton(host.constData(), &parsed) != 0;
}

// The list answers for every top-level name through its implicit "*" rule,
// so "<anything>.corp" or ".local" would count as a site of its own. A home
// page's suffix must stand in the list itself.
bool listed(const psl_ctx_t* list, const QByteArray& site)
{
    const qsizetype dot = site.indexOf('.');
    if (dot < 0)
        return false;
    const QByteArray suffix = site.mid(dot + 1);
    // Listed for the IETF's sake, yet never a public web site: a lookup only
    // hands the name to whatever resolver asks.
    if (suffix == "onion")
        return false;
    return psl_is_public_suffix2(list, suffix.constData(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

} // namespace

namespace SiteHome {

bool isHomePage(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    const int port = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : 0;
    if (port == 0 || (url.port() != -1 && url.port() != port))
        return false;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != QLatin1String("/"))
        return false;
    // Names as the lookup sends them: international ones in their ASCII form.
    QByteArray host = url.host(QUrl::FullyEncoded).toLower().toLatin1();
    if (host.endsWith('.'))
        host.chop(1);
    const psl_ctx_t* list = suffixes();
    if (host.isEmpty() || numeric(host) || !list)
        return false;
    const char* registrable = psl_registrable_domain(list, host.constData());
    if (!registrable)
        return false;
    const QByteArray site(registrable);
    return (host == site || host == "www." + site) && listed(list, site);
}

} // namespace SiteHome
