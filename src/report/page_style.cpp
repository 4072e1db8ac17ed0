/*
 * Holds the page's styles as one constant string, which the figures reach only through the class
 * names they put on their marks.
 */
#include "report/page_style.hpp"

// Everything between the raw string's delimiters is part of the style sheet, so a C++ comment in
// there would become page text. SVG marks take their colour from fill or stroke and the caption
// keys, being spans, from background, so a change to the obs, ce or cd colour must be made in each
// rule that repeats it. The rules a0 to a6 must match allele_colour_count, and dark_allele_colour
// must name the dark ones among them. Drawings shrink to the page width, except inside .scroll,
// where they keep their size and scroll sideways.
const char page_style_sheet[] = R"(body{font-family:sans-serif;margin:1em 2em;color:#222;background:#fff;line-height:1.35}
h1{font-size:1.5em;margin:.2em 0}h2{font-size:1.3em;margin-top:1.6em;border-bottom:1px solid #999}
h3{font-size:1.1em;margin-top:1.4em}
table{border-collapse:collapse;font-size:.85em}td,th{padding:.15em .5em;text-align:right;border-bottom:1px solid #ddd}
th{background:#f2f2f2;position:sticky;top:0}td.name,th.name{text-align:left}
table.facts td,table.facts th{text-align:left}
table.loci th{cursor:pointer}
.tablewrap{max-height:40em;overflow:auto;border:1px solid #ccc}
figure{margin:.5em 0}figure.plot{max-width:100%}figcaption{font-size:.85em}
.panels,.figures{display:flex;flex-wrap:wrap;gap:.4em 1em;align-items:flex-start}.panels figure{margin:0}
.figures figure{margin:0 1.5em 1em 0}
.scroll{overflow-x:auto}svg{max-width:100%;height:auto;display:block}.scroll svg{max-width:none}
svg text{font-size:10px;fill:#222}svg .tick{text-anchor:middle}svg .end{text-anchor:end}
svg .label{font-size:11px;text-anchor:middle}svg .name{text-anchor:end;font-size:9px}
svg .letter{font-size:8px;text-anchor:middle;fill:#000}svg .letter.dark{fill:#fff}
.axis{stroke:#444;stroke-width:1}.grid{stroke:#e4e4e4;stroke-width:1}.zero{stroke:#444;stroke-width:1}
.diagonal{stroke:#888;stroke-dasharray:4 3}.cut{stroke:#444;stroke-dasharray:4 3}
.obs{fill:#0072B2}.ce{fill:#E69F00}.cd{fill:#009E73}
circle.ce,rect.pt.cd{fill-opacity:.75}
.uniform.ce{stroke:#E69F00;stroke-dasharray:5 3;stroke-width:1.5;fill:none}
.uniform.cd{stroke:#009E73;stroke-dasharray:2 2;stroke-width:1.5;fill:none}
.profile{stroke:#000;stroke-width:1.5;fill:none}.interval{fill:#56B4E9;fill-opacity:.3}.estimate{stroke:#0072B2;stroke-width:1.5}
.a0{fill:#E69F00}.a1{fill:#56B4E9}.a2{fill:#009E73}.a3{fill:#F0E442}.a4{fill:#0072B2}.a5{fill:#D55E00}.a6{fill:#CC79A7}
.key{display:inline-block;width:.9em;height:.9em;vertical-align:-.1em;margin:0 .25em 0 .8em}
span.obs{background:#0072B2}span.ce{background:#E69F00}span.cd{background:#009E73}
span.round{border-radius:50%}
.note{font-size:.85em;color:#444}ol.extremes{font-size:.85em;columns:2}
)";
