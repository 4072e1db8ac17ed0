"""The HTML page of --html read back as a tree, for the page's tests.

read_page(text) parses the page with Python's html.parser into a small tree
of Nodes and lists every way in which it is not well-formed (an end tag that
closes no open element, an element never closed) or not self-contained (a
reference to anything outside the file). Axes turns the marks of a figure
back into values through the mapping its <svg> tag carries (data-plot,
data-x, data-y), so that tests compare what is drawn with the tables.
"""

import csv
import html.parser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}
# Attributes through which an element can load or lead to something.
REFERENCES = {"src", "href", "xlink:href", "srcset", "action", "formaction", "poster", "data", "background",
              "manifest", "ping"}
# Elements that exist to bring in something from elsewhere.
LOADERS = {"link", "img", "iframe", "object", "embed", "base", "audio", "video", "source", "frame", "portal"}


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text = ""

    def all(self, tag=None, **attrs):
        """Every descendant with the tag (any tag for None) and attribute values."""
        found = []
        stack = list(reversed(self.children))
        while stack:
            node = stack.pop()
            if (tag is None or node.tag == tag) and all(node.attrs.get(k.replace("_", "-")) == v
                                                        for k, v in attrs.items()):
                found.append(node)
            stack.extend(reversed(node.children))
        return found

    def classes(self):
        return set((self.attrs.get("class") or "").split())

    def title(self):
        """The text of the element's own <title> child, or None."""
        for child in self.children:
            if child.tag == "title":
                return child.text
        return None

    def all_text(self):
        return self.text + "".join(child.all_text() for child in self.children)


class PageParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("#document", {}, None)
        self.current = self.root
        self.problems = []
        self.doctype = None

    def where(self):
        line, column = self.getpos()
        return "line %d, column %d" % (line, column + 1)

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.current)
        self.current.children.append(node)
        if tag not in VOID:
            self.current = node

    def handle_startendtag(self, tag, attrs):
        self.current.children.append(Node(tag, attrs, self.current))

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append("%s: end tag of the void element <%s>" % (self.where(), tag))
            return
        if self.current.tag != tag:
            self.problems.append("%s: </%s> closes <%s>" % (self.where(), tag, self.current.tag))
            return
        self.current = self.current.parent

    def handle_data(self, data):
        self.current.text += data


def read_page(text):
    """The page's tree and the list of its problems (empty for a sound page)."""
    parser = PageParser()
    parser.feed(text)
    parser.close()
    problems = list(parser.problems)
    if parser.current is not parser.root:
        problems.append("<%s> never closed" % parser.current.tag)
    if (parser.doctype or "").lower() != "doctype html":
        problems.append("no <!DOCTYPE html>")
    root = parser.root
    if [n.tag for n in root.children] != ["html"]:
        problems.append("the document is not one <html> element: %s" % [n.tag for n in root.children])
    for tag in ("head", "body"):
        if len(root.all(tag)) != 1:
            problems.append("%d <%s> elements" % (len(root.all(tag)), tag))
    for head in root.all("head")[:1]:
        if len([n for n in head.children if n.tag == "title"]) != 1:
            problems.append("the <head> has no <title> of its own")
    for svg in root.all("svg"):
        box = (svg.attrs.get("viewbox") or "").split()
        if len(box) != 4 or not all(is_number(v) for v in box) or float(box[2]) <= 0 or float(box[3]) <= 0:
            problems.append("an <svg> without a usable viewBox: %r" % svg.attrs.get("viewbox"))
    problems.extend(outside_references(root))
    return root, problems


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def outside_references(root):
    problems = []
    for node in root.all():
        if node.tag in LOADERS:
            problems.append("a <%s> element" % node.tag)
        for name, value in node.attrs.items():
            value = value or ""
            if name in REFERENCES and not value.startswith("#"):
                problems.append("<%s %s=%r> points outside the page" % (node.tag, name, value))
            if "://" in value:
                problems.append("<%s %s=%r> names an address" % (node.tag, name, value))
            if name == "style" or name.startswith("on"):
                problems.extend(style_problems(value, "<%s %s>" % (node.tag, name)))
        if node.tag == "style":
            problems.extend(style_problems(node.text, "<style>"))
        if node.tag == "script" and "src" in node.attrs:
            problems.append("a script fetched from %r" % node.attrs["src"])
    return problems


def style_problems(text, where):
    lowered = text.lower()
    problems = []
    for word in ("@import", "@font-face", "url(", "://"):
        if word in lowered and not (word == "url(" and all(part.startswith("#") for part in lowered.split("url(")[1:])):
            problems.append("%s holds %s" % (where, word))
    return problems


def figures(root, kind):
    return root.all("figure", data_kind=kind)


class Axes:
    """The mapping of one figure's <svg> from values to drawing units."""

    def __init__(self, svg):
        self.left, self.top, self.width, self.height = (float(v) for v in svg.attrs["data-plot"].split())
        self.x_low, self.x_high = (float(v) for v in svg.attrs["data-x"].split())
        self.y_low, self.y_high = (float(v) for v in svg.attrs["data-y"].split())

    def x_at(self, value):
        return self.left + (value - self.x_low) / (self.x_high - self.x_low) * self.width

    def y_at(self, value):
        return self.top + self.height - (value - self.y_low) / (self.y_high - self.y_low) * self.height


def number(node, name):
    return float(node.attrs[name])


def read_tsv(path):
    """A tidy table's rows as dicts, the comment line skipped."""
    with open(path, newline="") as f:
        f.readline()
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def value(cell):
    """A table cell as a float; NA as not-a-number."""
    return float("nan") if cell == "NA" else float(cell)
