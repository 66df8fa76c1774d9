#pragma once

#include <QUrl>

// A site's home page: the one kind of address the model may open or read
// without a question. Text the model has read can ride in any other part of
// an address: a path, a query, a fragment, a port, a user name, even a host
// name below the site's own (looking the name up alone sends it out).
namespace SiteHome {

// http or https, the default port, no user, path, query or fragment, and a
// host that is its registrable domain under a suffix the public suffix list
// holds (not one it only takes by its implicit "*" rule: ".corp", ".local",
// ".lan"), with or without "www.". Never an address written as numbers, nor
// a ".onion" name.
bool isHomePage(const QUrl& url);

} // namespace SiteHome
