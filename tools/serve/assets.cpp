#include "serve/assets.h"

namespace tavrel_serve {

// Dark text on white (contrast above 12:1), a visible focus ring, and a table that scrolls
// sideways inside its own box on a narrow screen rather than widening the page.
const char* const StyleSheet = R"css(:root { color-scheme: light; }
body { margin: 0; font-family: "DejaVu Sans", Verdana, Arial, sans-serif; color: #1a1a1a;
       background: #ffffff; line-height: 1.45; }
main { max-width: 72rem; margin: 0 auto; padding: 0.75rem; }
h1 { font-size: 1.5rem; margin: 0.5rem 0 1rem; }
h2 { font-size: 1.2rem; }
fieldset { border: 1px solid #767676; margin: 0 0 0.75rem; padding: 0.5rem 0.75rem; }
label { display: inline-block; min-width: 6.5rem; font-weight: bold; }
input, select, button { font: inherit; padding: 0.3rem 0.4rem; border: 1px solid #595959;
                        border-radius: 3px; background: #ffffff; color: #1a1a1a; }
button { background: #0b4f8a; color: #ffffff; border-color: #0b4f8a; cursor: pointer; }
a { color: #0b4f8a; }
:focus-visible { outline: 3px solid #c75000; outline-offset: 2px; }
.hint { display: block; font-size: 0.9rem; color: #4a4a4a; }
.error { border-left: 4px solid #b00020; padding: 0.5rem; background: #fdecee; }
.scroll { overflow-x: auto; border: 1px solid #c4c4c4; }
table { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding: 0.4rem; }
th, td { padding: 0.25rem 0.5rem; border-bottom: 1px solid #dddddd; text-align: left;
         white-space: nowrap; }
thead th { background: #eef2f6; position: sticky; top: 0; }
tbody tr:nth-child(even) { background: #f7f7f7; }
figure { margin: 1rem 0; }
figure svg { max-width: 100%; height: auto; }
.notes, .site { font-size: 0.9rem; }
@media (max-width: 40rem) {
  label { display: block; }
  th, td { padding: 0.2rem 0.35rem; font-size: 0.85rem; }
}
)css";

// Adds two buttons the form works without: the browser's position into the coordinates, and
// today's date into both dates.
const char* const PageScript = R"js("use strict";
(function () {
  function button(slot, text, onClick) {
    var where = document.getElementById(slot);
    if (!where) return;
    var b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    b.addEventListener("click", onClick);
    where.appendChild(b);
  }
  function pad(n) { return (n < 10 ? "0" : "") + n; }
  document.addEventListener("DOMContentLoaded", function () {
    if (navigator.geolocation) {
      button("locate-slot", "Use my location", function () {
        navigator.geolocation.getCurrentPosition(function (p) {
          document.getElementById("lat").value = p.coords.latitude.toFixed(4);
          document.getElementById("lon").value = p.coords.longitude.toFixed(4);
        });
      });
    }
    button("today-slot", "Today", function () {
      var d = new Date();
      var t = d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate());
      document.getElementById("from").value = t;
      document.getElementById("to").value = t;
    });
  });
})();
)js";

// A sun on the horizon, for the browser's tab.
const char* const Icon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\">"
    "<circle cx=\"16\" cy=\"18\" r=\"8\" fill=\"#f2a900\"/>"
    "<rect x=\"0\" y=\"18\" width=\"32\" height=\"14\" fill=\"#0b4f8a\"/></svg>\n";

}  // namespace tavrel_serve
