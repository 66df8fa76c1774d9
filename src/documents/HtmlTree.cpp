/*
 * Wraps a libxml2 HTML document in an owning object and offers Qt strings for its names,
 * attributes and text. Parsing gives either a tree with a root element or nothing. Nodes are plain
 * pointers into that tree: they stay valid only while the tree lives and the node has not been
 * removed. The editing methods relink nodes in place, and the result can be written out again as
 * HTML.
 */
#include "HtmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <QSet>

#include <climits>

void HtmlTree::Free::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

std::optional<HtmlTree> HtmlTree::parse(const QString& html)
{
    const QByteArray bytes = html.toUtf8();
    // libxml2 takes the length as an int; a longer input would be cut by the cast below.
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    const int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NODEFDTD;
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", options);
    if (!doc)
        return std::nullopt;
    // From here the tree owns the document, so the return for a missing root frees it too.
    HtmlTree tree(doc);
    if (!tree.root())
        return std::nullopt;
    return tree;
}

HtmlTree::Node* HtmlTree::root() const
{
    return xmlDocGetRootElement(m_doc.get());
}

HtmlTree::Node* HtmlTree::child(const char* wanted) const
{
    for (Node* n = firstChild(root()); n; n = next(n)) {
        if (isElement(n) && xmlStrcmp(n->name, BAD_CAST wanted) == 0)
            return n;
    }
    return nullptr;
}

bool HtmlTree::isElement(const Node* node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

bool HtmlTree::isText(const Node* node)
{
    // libxml2 stores script and style bodies as CDATA nodes, so these count as text here.
    return node && (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE);
}

QString HtmlTree::name(const Node* node)
{
    if (!isElement(node) || !node->name)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(node->name)).toLower();
}

QString HtmlTree::attribute(const Node* node, const char* name)
{
    if (!isElement(node))
        return {};
    // xmlGetProp returns a copy that the caller must free. A missing attribute and an empty one
    // both end up as an empty string.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

QString HtmlTree::text(const Node* node)
{
    if (!isText(node) || !node->content)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(node->content));
}

bool HtmlTree::isInline(const QString& name)
{
    static const QSet<QString> names = {"b",    "strong", "i",     "em",  "u",   "span", "a",
                                        "code", "br",     "small", "sup", "sub", "mark"};
    return names.contains(name);
}

HtmlTree::Node* HtmlTree::firstChild(const Node* node)
{
    return node ? node->children : nullptr;
}

HtmlTree::Node* HtmlTree::next(const Node* node)
{
    return node ? node->next : nullptr;
}

HtmlTree::Node* HtmlTree::parent(const Node* node)
{
    return node ? node->parent : nullptr;
}

HtmlTree::Node* HtmlTree::previous(const Node* node)
{
    return node ? node->prev : nullptr;
}

void HtmlTree::wrap(Node* node, const char* name)
{
    Node* wrapper = xmlNewDocNode(node->doc, nullptr, BAD_CAST name, nullptr);
    if (!wrapper)
        return;
    // The wrapper takes the node's place first, which unlinks the node without freeing it; only
    // then can the node move inside.
    xmlReplaceNode(node, wrapper);
    xmlAddChild(wrapper, node);
}

void HtmlTree::remove(Node* node)
{
    // xmlFreeNode does not detach the node, so it is unlinked first. A loop over siblings must
    // fetch the next one before calling this.
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

void HtmlTree::unwrap(Node* node)
{
    // Each first child goes directly before the node, so the order is kept. libxml2 may merge a
    // moved text into a neighbouring text and free it, so pointers to text children must not be
    // used afterwards.
    while (Node* child = node->children) {
        xmlUnlinkNode(child);
        xmlAddPrevSibling(node, child);
    }
    remove(node);
}

void HtmlTree::setAttribute(Node* node, const char* name, const QString& value)
{
    // The temporary bytes last until the call returns, and libxml2 copies them. An existing value
    // is replaced.
    xmlSetProp(node, BAD_CAST name, BAD_CAST value.toUtf8().constData());
}

QString HtmlTree::html() const
{
    xmlChar* text = nullptr;
    int size = 0;
    // Format 0 adds no indentation, which could change the white space of the text.
    htmlDocDumpMemoryFormat(m_doc.get(), &text, &size, 0);
    if (!text)
        return {};
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return out;
}
