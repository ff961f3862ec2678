#!/usr/bin/python3
"""Vantrel's MP3 links against a browser's, page by page.

usage: links_differential.py VANTREL_CLI PAGE_LIST WORK_DIR

PAGE_LIST holds one HTML file a line. Each is copied under WORK_DIR with its ".html" and ".htm"
link targets turned into ".mp3", then read two ways, as if fetched from a base address made of
its path (no Content-Type, so both sniff its encoding):
  - `vantrel-cli links --page FILE BASE`, which prints the page's MP3 links;
  - the reference: html5lib (the HTML5 parsing rules, as browsers parse) gives the href of every
    HTML <a> and <area> and the first <base href>, the WHATWG URL parser of Node.js resolves
    them, and the MP3-link rule is applied here, written afresh: the last path segment, or a
    query parameter value after its last "/", ends in ".mp3" once percent-decoded.
Prints the recall and precision of Vantrel's links against the reference (counted as multisets
per page) and every difference.
"""

import collections
import json
import os
import re
import subprocess
import sys
import urllib.parse

import html5lib

XHTML = "{http://www.w3.org/1999/xhtml}"
BASE_HOST = "http://pages.example"
LINK_TARGET = re.compile(rb"\.html?(?=[\"'#?\s>&)])", re.IGNORECASE)


def copy_with_mp3_targets(source, target):
    with open(source, "rb") as f:
        data = f.read()
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(LINK_TARGET.sub(b".mp3", data))


def reference_hrefs(path):
    """The base href and the hrefs of a page, as the HTML5 parsing rules give them."""
    with open(path, "rb") as f:
        document = html5lib.parse(f.read(), treebuilder="etree", useChardet=False)
    base, hrefs = None, []
    # A template's content is no part of the shown page; document order otherwise.
    stack = [document]
    while stack:
        element = stack.pop()
        tag = element.tag if isinstance(element.tag, str) else ""
        if tag == XHTML + "template":
            continue
        href = element.get("href")
        if href is not None:
            if tag in (XHTML + "a", XHTML + "area"):
                hrefs.append(href)
            elif tag == XHTML + "base" and base is None:
                base = href
        stack.extend(reversed(list(element)))
    return base, hrefs


NODE_RESOLVER = r"""
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const resolve = (href, base) => { try { return new URL(href, base).href; } catch { return null; } };
const out = input.map(([page, base, hrefs]) => {
  const baseUrl = base === null ? page : (resolve(base, page) || page);
  return hrefs.map(h => resolve(h, baseUrl));
});
process.stdout.write(JSON.stringify(out));
"""


def resolve_all(pages):
    """[(page url, base href, hrefs)] -> [[resolved url or None]] through Node's URL parser."""
    answer = subprocess.run(["node", "-e", NODE_RESOLVER], input=json.dumps(pages).encode(),
                            capture_output=True, check=True)
    return json.loads(answer.stdout)


def mp3_name(url):
    parts = urllib.parse.urlsplit(url)
    candidates = [parts.path.rsplit("/", 1)[-1]]
    for pair in parts.query.split("&") if parts.query else []:
        if "=" in pair:
            candidates.append(pair.split("=", 1)[1].rsplit("/", 1)[-1])
    for candidate in candidates:
        if urllib.parse.unquote(candidate, errors="surrogateescape").lower().endswith(".mp3"):
            return candidate
    return None


def reference_links(resolved):
    links = []
    for url in resolved:
        if url is None or not url.startswith(("http://", "https://")):
            continue
        url = url.split("#", 1)[0]
        if mp3_name(url) is not None:
            links.append(url)
    return links


def vantrel_links(cli, path, base):
    answer = subprocess.run([cli, "links", "--page", path, base], capture_output=True)
    if answer.returncode != 0:
        raise RuntimeError(f"{path}: vantrel-cli exit {answer.returncode}: {answer.stderr!r}")
    return answer.stdout.decode("ascii").split()


def main():
    cli, page_list, work = sys.argv[1:4]
    with open(page_list) as f:
        sources = [line.rstrip("\n") for line in f if line.strip()]
    pages = []
    for number, source in enumerate(sources):
        copy = os.path.join(work, str(number), os.path.basename(source))
        copy_with_mp3_targets(source, copy)
        page_url = BASE_HOST + urllib.parse.quote(source)
        pages.append((source, copy, page_url))

    parsed = []
    for source, copy, page_url in pages:
        base, hrefs = reference_hrefs(copy)
        parsed.append((page_url, base, hrefs))
    resolved = resolve_all(parsed)

    expected_total = found_total = matched_total = 0
    differences = []
    for (source, copy, page_url), urls in zip(pages, resolved):
        expected = collections.Counter(reference_links(urls))
        found = collections.Counter(vantrel_links(cli, copy, page_url))
        matched = sum((expected & found).values())
        expected_total += sum(expected.values())
        found_total += sum(found.values())
        matched_total += matched
        for url in sorted((expected - found).elements()):
            differences.append(f"missed  {source}\t{url}")
        for url in sorted((found - expected).elements()):
            differences.append(f"extra   {source}\t{url}")

    recall = matched_total / expected_total if expected_total else 1.0
    precision = matched_total / found_total if found_total else 1.0
    print(f"pages: {len(pages)}")
    print(f"MP3 links: reference {expected_total}, Vantrel {found_total}, both {matched_total}")
    print(f"recall {recall:.5f}  precision {precision:.5f}")
    print(f"differences: {len(differences)}")
    for line in differences:
        print(line)
    return 0 if recall >= 0.999 and precision >= 0.999 else 1


if __name__ == "__main__":
    sys.exit(main())
