// tavrel-serve's page in headless Chromium: a zone entered in the form, its place taken, the
// dates' row read back, the feed's link followed and parsed, no console error, a screenshot.
//   node page_test.mjs SERVER OUTDIR
import { spawn } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import process from "node:process";
import ICAL from "ical.js";
import puppeteer from "puppeteer-core";

const [server, outDir] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

function fail(message) {
  console.error("FAIL: " + message);
  process.exitCode = 1;
}

// The server on a free port, which it prints on its first line.
const child = spawn(server, ["--listen", "127.0.0.1:0"], { stdio: ["ignore", "pipe", "inherit"] });
let printed = "";
while (!printed.includes("\n")) {
  const [chunk] = await once(child.stdout, "data");
  printed += chunk.toString();
}
const base = printed.match(/listening on (http:\/\/[^\s]+?)\/?\n/)[1];
console.log("server at " + base);

// Root has no user namespace sandbox to give: Chromium runs without it there (CI runs as root).
const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 412, height: 915, isMobile: true });  // a phone
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));

  await page.goto(base + "/", { waitUntil: "networkidle0" });
  // The script ran (its file, under the policy): it added the Today button.
  const buttons = await page.$$eval("button", (bs) => bs.map((b) => b.textContent));
  if (!buttons.includes("Today")) fail("no Today button: the page's script did not run");

  // A zone alone: its place in the database is taken.
  await page.type("#tz", "Europe/London");
  await page.$eval("#from", (e) => { e.value = "2021-03-01"; });
  await page.$eval("#to", (e) => { e.value = "2021-03-31"; });
  await Promise.all([page.waitForNavigation({ waitUntil: "networkidle0" }),
                     page.click("button[type=submit]")]);
  const url = new URL(page.url());
  if (url.searchParams.get("tz") !== "Europe/London") fail("the form did not send tz: " + url);
  const row = await page.$eval("#d2021-03-28", (r) => Array.from(r.cells, (c) => c.textContent));
  console.log("2021-03-28: " + row.join(" | "));
  if (row[3] !== "06:45 BST") fail("sunrise on 2021-03-28 is '" + row[3] + "', not 06:45 BST");
  const site = await page.$eval(".site", (p) => p.textContent);
  if (!site.includes("Europe/London's place")) fail("the zone's place was not taken: " + site);
  if (!(await page.$("figure svg"))) fail("no chart inline");
  // Nothing wider than the phone's screen but the table's own scrolling box.
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  if (overflow > 0) fail("the page is " + overflow + " px wider than the screen");

  const shot = path.join(outDir, "tavrel-serve-page.png");
  await page.screenshot({ path: shot, fullPage: true });
  console.log("screenshot: " + shot);

  // The feed's link, followed and parsed.
  const href = await page.$eval("#ics", (a) => a.href);
  const webcal = await page.$eval("#webcal", (a) => a.href);
  if (!webcal.startsWith("webcal://127.0.0.1:")) fail("subscribe link: " + webcal);
  const feed = await fetch(href);
  if (feed.status !== 200 || !feed.headers.get("etag")) fail("feed: " + feed.status);
  const calendar = new ICAL.Component(ICAL.parse(await feed.text()));
  for (const tz of calendar.getAllSubcomponents("vtimezone")) {
    ICAL.TimezoneService.register(tz);
  }
  const sunrises = calendar.getAllSubcomponents("vevent")
    .map((v) => new ICAL.Event(v))
    .filter((e) => e.summary.startsWith("Sunrise"));
  if (sunrises.length < 365) fail("the feed has " + sunrises.length + " sunrises over its window");
  // Its first sunrise, read through the feed's VTIMEZONE, is the instant the days API gives.
  const first = sunrises[0];
  const date = first.startDate.toString().slice(0, 10);
  const days = await (await fetch(base + "/api/v1/days?tz=Europe/London&from=" + date)).json();
  const expected = Date.parse(days.days[0].sunrise.utc) / 1000;
  if (first.startDate.toUnixTime() !== expected) {
    fail("feed sunrise " + first.startDate + " is not the API's " + days.days[0].sunrise.utc);
  }
  console.log("feed: " + sunrises.length + " sunrises, the first " + date);

  for (const p of problems) fail(p);
} finally {
  await browser.close();
  child.kill();
}
if (!process.exitCode) console.log("page test passed");
