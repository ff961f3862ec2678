#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// One link of a page: its absolute address, and whether the page wrote it as one (with a
// scheme) rather than relative to the page.
struct PageLink {
    std::string url;
    bool bWrittenAbsolute = false;

    bool operator==(const PageLink&) const = default;
};

// The links a browser shows on a page: the href of every HTML <a> and <area> element, in
// document order, duplicates kept, each resolved to an absolute http or https address.
//
// The page's bytes are decoded by the encoding it declares (byte-order mark, the answer's
// Content-Type charset, a <meta> charset; windows-1252 when none) and parsed by the HTML5 rules,
// so markup inside comments, <script>, <style>, <textarea> and <title> holds no link, attribute
// values may be unquoted, and character references are decoded. Each href is resolved against
// the document's first <base href> (itself resolved against `pageUrl`), or else `pageUrl`, by
// ResolveUrl; one that gives no http or https address (mailto:, javascript:) is left out.
//
// The parse is held to a memory budget and a time limit (a few seconds, more for a bigger page):
// a page that would take more is parsed again cut in half, until it fits, and its first part
// gives the links, as for a page cut at the body cap. A stop ends the parse with no links.
//
// SVG <a> elements are left out: a browser's list of a page's links (document.links) holds the
// HTML elements only, and sites list files with HTML links. So are links inside <template>,
// whose content is no part of the shown page.
[[nodiscard]] std::vector<PageLink> ExtractLinks(std::string_view page, std::string_view pageUrl,
                                                 std::string_view contentType,
                                                 std::stop_token stop = {});

}  // namespace vantrel
