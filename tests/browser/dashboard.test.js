'use strict';
// The backend's operator dashboard in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core over the DevTools protocol (its executablePath; no browser of its own). Two seeded
// autopilot runs of the game fill a data folder (a story stage, then a challenge, the game's analytics
// going to its bundled backend); then skirmish-backend serves that folder's store, and the page must
// refuse a wrong key, show itself for the right one, draw every chart with the figures the store's
// own rows give, and find a player by name. Screenshots go to SKIRMISH_SCREENSHOTS. Where Chromium or
// puppeteer-core is missing, the file says so and is skipped.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const SKIPPED = 77;
const OPERATOR_KEY = 'browser-test operator key';
const GAME_KEY = 'dashboardgamekey0000000000000000';
const SECRET_KEY = 'dashboardsecretkey0000000000000000000000';
const DAY = 86400;

function skip(why) {
  console.log(`browser: ${why}; the dashboard's browser tests are skipped`);
  process.exit(SKIPPED);
}

const chromium = process.env.SKIRMISH_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromium)) skip(`Chromium is not installed (${chromium}; Debian's chromium)`);
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  skip('puppeteer-core is not installed (scripts/test installs it into build/browser)');
}

const screenshots = process.env.SKIRMISH_SCREENSHOTS || path.join(os.tmpdir(), 'skirmish-dashboard-screenshots');
let folder;
let backend;
let browser;
let page;
let store;

function sql(query) {
  const out = execFileSync('sqlite3', ['-json', '-readonly', path.join(folder, 'backend.sqlite'), query], { encoding: 'utf8' });
  return out.trim() === '' ? [] : JSON.parse(out);
}

// The figures as the store's own rows give them, counted here from the events themselves.
function figuresOf(today) {
  const first = today - 29;
  const series = () => new Array(30).fill(0);
  const figures = { total: 0, new: series(), active: series(), sessions: series(), lengths: new Array(6).fill(0),
                    funnel: new Map(), design: new Map() };
  const firstDays = new Map();
  const activeDays = new Set();
  const bounds = [60, 300, 900, 1800, 3600];
  for (const row of sql('SELECT event, received FROM analytics_events ORDER BY id')) {
    const event = JSON.parse(row.event);
    const ts = event.client_ts > row.received || event.client_ts < row.received - 366 * DAY ? row.received : event.client_ts;
    const day = Math.floor(ts / DAY);
    const at = day - first;
    const inRange = at >= 0 && at < 30;
    if (event.category === 'user') {
      if (!firstDays.has(event.user_id)) firstDays.set(event.user_id, day);
      if (inRange) {
        figures.sessions[at] += 1;
        if (!activeDays.has(event.user_id + ' ' + day)) figures.active[at] += 1;
      }
      activeDays.add(event.user_id + ' ' + day);
    } else if (event.category === 'session_end' && inRange) {
      figures.lengths[bounds.filter((bound) => bound <= event.length).length] += 1;
    } else if (event.category === 'progression' && inRange) {
      const [status, ...stage] = event.event_id.split(':');
      const counts = figures.funnel.get(stage.join(':')) || { Start: 0, Complete: 0, Fail: 0 };
      counts[status] += 1;
      figures.funnel.set(stage.join(':'), counts);
    } else if (event.category === 'design' && inRange) {
      const days = figures.design.get(event.event_id) || series();
      days[at] += 1;
      figures.design.set(event.event_id, days);
    }
  }
  figures.total = firstDays.size;
  for (const day of firstDays.values()) if (day >= first && day <= today) figures.new[day - first] += 1;
  return figures;
}

function runGame(args) {
  execFileSync(process.env.SKIRMISH_PROGRAM, ['--autopilot', '--headless', '--data-dir', folder, ...args],
               { stdio: ['ignore', 'ignore', 'pipe'], timeout: 240000 });
}

function startBackend() {
  const child = spawn(process.env.SKIRMISH_BACKEND_PROGRAM, ['--port', '0', '--db', path.join(folder, 'backend.sqlite')],
                      { env: { ...process.env, SKIRMISH_OPERATOR_KEY: OPERATOR_KEY }, stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  const url = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const found = /listening on (\S+)/.exec(said);
      if (found) resolve(found[1]);
    });
    child.stderr.on('data', (chunk) => { said += chunk; });
    child.on('exit', (code) => reject(new Error(`skirmish-backend ended with ${code}: ${said}`)));
  });
  process.on('exit', () => child.kill('SIGTERM'));
  return { child, url, output: () => said };
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (answer) => {
      let body = '';
      answer.on('data', (chunk) => { body += chunk; });
      answer.on('end', () => resolve({ status: answer.statusCode, body }));
    }).on('error', reject);
  });
}

// What a chart holds, and whether its canvas has anything drawn on it.
function chartOf(id) {
  return page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    const chart = Chart.getChart(canvas);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let drawn = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) drawn += 1;
    return { drawn, labels: chart.data.labels,
             datasets: chart.data.datasets.map((set) => ({ label: set.label, data: [...set.data] })) };
  }, id);
}

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'skirmish-dashboard-'));
  const settings = path.join(folder, 'settings.json');
  // The bundled backend counts the game's calls too, with a key of its own.
  fs.writeFileSync(settings, JSON.stringify({ gaGameKey: GAME_KEY, gaSecretKey: SECRET_KEY, operatorKey: 'game run' }),
                   { mode: 0o600 });
  runGame(['--scene', '1', '--seed', '3']);
  runGame(['--seed', '1']);
  backend = startBackend();
  backend.url = await backend.url;
  fs.mkdirSync(screenshots, { recursive: true });
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Chromium refuses to sandbox itself as root.
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
           '--disable-dev-shm-usage', '--no-first-run', '--disable-extensions', '--mute-audio'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1440, height: 1000 });
});

after(async () => {
  if (browser) await browser.close();
  if (backend) {
    backend.child.removeAllListeners('exit');
    backend.child.kill('SIGTERM');
  }
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('a data route without the session cookie answers 401', async () => {
  for (const route of ['figures', 'calls', 'boards', 'board?name=highscore', 'search?board=highscore&name=Pl']) {
    assert.equal((await get(`${backend.url}/dashboard/api/${route}`)).status, 401, route);
    assert.equal((await get(`${backend.url}/dashboard/api/${route}`, { Cookie: 'skirmish_operator=0-operator-9999999999-00' })).status,
                 401, route);
  }
});

test('a wrong key is refused, and the right one shows the page', async () => {
  await page.goto(`${backend.url}/dashboard`);
  await page.screenshot({ path: path.join(screenshots, 'signin.png') });
  await page.type('#key', 'not the key');
  const [refused] = await Promise.all([page.waitForNavigation(), page.click('#submit')]);
  assert.equal(refused.status(), 401);
  assert.match(await page.$eval('#refused', (element) => element.textContent), /not the operator key/);
  assert.equal((await page.cookies()).length, 0);

  await page.type('#key', OPERATOR_KEY);
  await Promise.all([page.waitForNavigation(), page.click('#submit')]);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  const [cookie] = await page.cookies();
  assert.equal(cookie.name, 'skirmish_operator');
  assert.equal(cookie.httpOnly, true);
  assert.equal(cookie.sameSite, 'Strict');
  assert.ok(cookie.expires > Date.now() / 1000 && cookie.expires < Date.now() / 1000 + 2 * 3600);
  assert.equal(await page.evaluate(() => document.cookie), '', 'the page script cannot read the session');
  await page.screenshot({ path: path.join(screenshots, 'dashboard.png'), fullPage: true });
  assert.ok(!backend.output().includes(OPERATOR_KEY), 'the key is never logged');
});

test('each chart has drawn, with the figures the store holds', async () => {
  const today = Math.floor(Date.now() / 1000 / DAY);
  const expected = figuresOf(today);
  assert.ok(expected.total > 0 && expected.sessions.reduce((a, b) => a + b) >= 2, 'the runs sent their sessions');
  assert.ok(expected.funnel.size > 0 && expected.design.size > 0, 'the runs sent their progression and design events');

  const charts = {};
  for (const id of ['chart-players', 'chart-sessions', 'chart-lengths', 'chart-funnel', 'chart-design', 'chart-calls',
                    'chart-errors']) {
    charts[id] = await chartOf(id);
    assert.ok(charts[id].drawn > 100, `${id} has drawn`);
  }
  const data = (id, label) => charts[id].datasets.find((set) => set.label === label).data;
  assert.equal(await page.$eval('#players-total', (element) => Number(element.textContent)), expected.total);
  assert.equal(await page.$eval('#accounts', (element) => Number(element.textContent)), sql('SELECT COUNT(*) AS n FROM players')[0].n);
  assert.deepEqual(data('chart-players', 'new'), expected.new);
  assert.deepEqual(data('chart-players', 'active'), expected.active);
  assert.deepEqual(data('chart-sessions', 'sessions'), expected.sessions);
  assert.deepEqual(data('chart-lengths', 'sessions'), expected.lengths);
  const stages = [...expected.funnel.keys()].sort();
  assert.deepEqual(charts['chart-funnel'].labels, stages);
  for (const [label, status] of [['start', 'Start'], ['complete', 'Complete'], ['fail', 'Fail']])
    assert.deepEqual(data('chart-funnel', label), stages.map((stage) => expected.funnel.get(stage)[status]), label);
  assert.deepEqual(Object.fromEntries(charts['chart-design'].datasets.map((set) => [set.label, set.data])),
                   Object.fromEntries(expected.design));

  // The game's calls, as the bundled backend counted them during the runs.
  const calls = new Map();
  for (const row of sql(`SELECT call, SUM(count) AS n FROM call_counts WHERE bucket >= 0 AND minute > ${Math.floor(Date.now() / 60000) - 60} GROUP BY call`))
    calls.set(row.call, row.n);
  assert.ok(calls.has('LoginWithCustomID') || calls.has('LoginWithAndroidDeviceID'), 'the runs logged in');
  assert.deepEqual(Object.fromEntries(charts['chart-calls'].datasets.map((set) => [set.label, set.data.reduce((a, b) => a + b)])),
                   Object.fromEntries(calls));

  const board = sql("SELECT p.display_name AS name, s.value FROM statistics s JOIN players p ON p.id = s.player_id " +
                    "WHERE s.name = 'highscore' ORDER BY s.value DESC, s.reached LIMIT 100");
  assert.ok(board.length > 0, 'the challenge put its score on the board');
  const rows = await page.$$eval('#board-entries tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  assert.deepEqual(rows, board.map((entry, i) => [String(i + 1), entry.name, String(entry.value)]));
});

test("the board's search finds a player by the beginning of the name", async () => {
  const [top] = sql("SELECT p.display_name AS name, s.value FROM statistics s JOIN players p ON p.id = s.player_id " +
                    "WHERE s.name = 'highscore' ORDER BY s.value DESC, s.reached LIMIT 1");
  await page.type('#search-name', top.name.slice(0, 5).toLowerCase());
  await page.click('#search button');
  await page.waitForSelector('#search-results:not([hidden]) tbody tr');
  const found = await page.$$eval('#search-results tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  assert.deepEqual(found[0], ['1', top.name, String(top.value)]);
  await page.screenshot({ path: path.join(screenshots, 'search.png') });
});
