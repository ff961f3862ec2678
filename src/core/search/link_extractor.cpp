#include "core/search/link_extractor.h"

#include <gumbo.h>

#include <algorithm>
#include <optional>

#include "core/search/bounded_parse.h"
#include "core/search/page_encoding.h"
#include "core/search/uri_reference.h"
#include "core/search/url_resolver.h"
#include "core/search/utf8_page_text.h"

namespace vantrel {

namespace {

// What the parse found, as views into the parser's memory.
struct Hrefs {
    std::optional<std::string_view> base;
    std::vector<std::string_view> links;
};

std::optional<std::string_view> Href(const GumboElement& element) {
    const GumboAttribute* href = gumbo_get_attribute(&element.attributes, "href");
    if (href == nullptr) return std::nullopt;
    return std::string_view(href->value);
}

void Visit(const GumboElement& element, Hrefs& hrefs) {
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
    if (element.tag == GUMBO_TAG_A || element.tag == GUMBO_TAG_AREA) {
        if (const auto href = Href(element)) hrefs.links.push_back(*href);
    } else if (element.tag == GUMBO_TAG_BASE && !hrefs.base) {
        hrefs.base = Href(element);
    }
}

// Walks the tree in document order without recursion, so a deeply nested page cannot exhaust
// the stack. A template's content is not walked: it is no part of the shown page.
Hrefs CollectHrefs(const GumboNode* root) {
    Hrefs hrefs;
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            Visit(node->v.element, hrefs);
            children = &node->v.element.children;
        } else {
            continue;
        }
        for (unsigned int i = children->length; i-- > 0;)
            stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    return hrefs;
}

// Whether the page wrote the link with a scheme, past the blanks a browser drops.
bool HasScheme(std::string_view href) {
    while (!href.empty() && static_cast<unsigned char>(href.front()) <= 0x20) href.remove_prefix(1);
    return SplitUriReference(href).scheme.has_value();
}

std::vector<PageLink> Resolve(const Hrefs& hrefs, std::string_view pageUrl) {
    std::optional<std::string> base;
    if (hrefs.base) base = ResolveUrl(pageUrl, *hrefs.base);
    const std::string_view baseUrl = base ? std::string_view(*base) : pageUrl;
    std::vector<PageLink> links;
    links.reserve(hrefs.links.size());
    for (const std::string_view href : hrefs.links) {
        if (auto link = ResolveUrl(baseUrl, href))
            links.push_back({std::move(*link), HasScheme(href)});
    }
    return links;
}

// The time a page's parse may take: far above what a real page of that size takes.
BoundedParse::Clock::duration TimeLimit(size_t textSize) {
    using std::chrono::milliseconds;
    return milliseconds(3000) + milliseconds(textSize / 512);
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::vector<PageLink> ExtractLinks(std::string_view page, std::string_view pageUrl,
                                   std::string_view contentType, std::stop_token stop) {
    const PageEncoding encoding = SniffPageEncoding(page, contentType);
    page.remove_prefix(encoding.bomLength);
    // UTF-8 goes to the parser as it is, and so does a windows-1252 page of ASCII only, which
    // reads the same: most pages are parsed without a copy.
    std::string decoded;
    if (encoding.name != kUtf8 && !(encoding.name == kWindows1252 && IsAscii(page)))
        decoded = Utf8PageText(page, encoding.name);
    std::string_view text = decoded.empty() ? page : std::string_view(decoded);
    // Each try may take half the time left, so all of them together stay within the limit.
    const auto end = BoundedParse::Clock::now() + TimeLimit(text.size());
    for (; !text.empty() && !stop.stop_requested(); text = text.substr(0, text.size() / 2)) {
        const auto deadline = BoundedParse::Clock::now() + (end - BoundedParse::Clock::now()) / 2;
        BoundedParse parse(BoundedParse::MemoryFor(text.size()), deadline, stop);
        if (const GumboOutput* output = parse.Parse(text))
            return Resolve(CollectHrefs(output->document), pageUrl);
    }
    return {};
}

}  // namespace vantrel
