'use strict';
// The analytics service's official JavaScript library (npm gameanalytics), unchanged, in the smallest
// browser it needs, against the bundled backend's collector: its init call, a session, and every
// category it sends.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { ensureInstalled, requireLibrary, waitFor } = require('./support/libraries');
const { GAME_KEY, SECRET_KEY, startBackend } = require('./support/backend');
const { installBrowser, exchanges } = require('./support/browser');

ensureInstalled('gameanalytics');

let backend;
let ga;

const eventsSent = () => exchanges.filter((e) => e.path.endsWith('/events'));
// The events answered, each once: the library may send a batch again before its first answer is in.
function sentEvents() {
  const byId = new Map();
  for (const event of eventsSent().filter((e) => e.status !== 0).flatMap((e) => JSON.parse(e.body)))
    byId.set(event.event_uuid, event);
  return [...byId.values()];
}

before(async () => {
  backend = await startBackend();
  installBrowser(backend);
  ga = requireLibrary('gameanalytics');
  const { GameAnalytics } = ga;
  GameAnalytics.setEnabledInfoLog(false);
  GameAnalytics.configureBuild('1.0.0');
  GameAnalytics.configureAvailableResourceCurrencies(['Gold']);
  GameAnalytics.configureAvailableResourceItemTypes(['Reward', 'Shop']);
  GameAnalytics.setEventProcessInterval(1);
  GameAnalytics.initialize(GAME_KEY, SECRET_KEY);
});

after(() => backend.stop());

test('the init call goes to the route that names the game key in its query and gets the server time', async () => {
  await waitFor(() => exchanges.some((e) => e.path === '/remote_configs/v1/init' && e.status !== 0), 'init answer');
  const init = exchanges.find((e) => e.path === '/remote_configs/v1/init');
  assert.match(init.url, /^https:\/\/api\.gameanalytics\.com\/remote_configs\/v1\/init\?game_key=/);
  assert.equal(init.status, 200, init.answer);
  const answer = JSON.parse(init.answer);
  assert.equal(answer.enabled, true);
  assert.ok(Math.abs(answer.server_ts - Date.now() / 1000) < 60);
});

test('an event the library refuses itself is reported as an sdk_error, which the collector takes', async () => {
  await waitFor(() => sentEvents().some((e) => e.category === 'user'), 'session start');
  const before = exchanges.length;
  ga.GameAnalytics.addDesignEvent('semi;colon');
  await waitFor(() => exchanges.slice(before).some((e) => e.status !== 0), 'sdk_error answer');
  const report = exchanges.slice(before).find((e) => e.status !== 0);
  const [event] = JSON.parse(report.body);
  assert.equal(event.category, 'sdk_error');
  assert.equal('user_id' in event, false);
  assert.equal(report.status, 200, report.answer);
});

test('a session and every category the library sends are taken whole', async () => {
  const { GameAnalytics, EGAProgressionStatus, EGAResourceFlowType, EGAErrorSeverity } = ga;
  GameAnalytics.addDesignEvent('Clicked_StoryMode');
  GameAnalytics.addDesignEvent('Kill:Sword:Robot', 2.5);
  GameAnalytics.addProgressionEvent(EGAProgressionStatus.Start, 'Stage no. 1');
  GameAnalytics.addProgressionEvent(EGAProgressionStatus.Complete, 'Stage no. 1', '', '', 21);
  GameAnalytics.addProgressionEvent(EGAProgressionStatus.Fail, 'Stage no. 2');
  GameAnalytics.addBusinessEvent('USD', 99, 'Gems', 'Pack', 'shop');
  GameAnalytics.addResourceEvent(EGAResourceFlowType.Source, 'Gold', 10, 'Reward', 'Daily');
  GameAnalytics.addResourceEvent(EGAResourceFlowType.Sink, 'Gold', 4.5, 'Shop', 'Sword');
  GameAnalytics.addErrorEvent(EGAErrorSeverity.Critical, 'the tower fell');
  GameAnalytics.addErrorEvent(EGAErrorSeverity.Info, '');
  GameAnalytics.addDesignEvent('custom', 1, { mode: 'story', level: 2 });
  GameAnalytics.endSession();
  await waitFor(() => sentEvents().some((e) => e.category === 'session_end'), 'session end');
  // A batch sent again may still be on its way when the session's end is answered.
  await waitFor(() => eventsSent().every((e) => e.status !== 0 || e.error), 'every batch answered');

  for (const exchange of eventsSent()) {
    assert.equal(exchange.status, 200, exchange.error ?? exchange.answer);
    assert.equal(exchange.answer, '{}');
  }
  const categories = sentEvents().map((e) => e.category);
  for (const [category, count] of [['user', 1], ['design', 3], ['progression', 3], ['business', 1], ['resource', 2],
                                   ['error', 2], ['session_end', 1]])
    assert.equal(categories.filter((c) => c === category).length, count, category);
  const sink = sentEvents().find((e) => e.category === 'resource' && e.event_id.startsWith('Sink'));
  assert.equal(sink.amount, -4.5, 'a sink goes out below 0');
  assert.equal('event_id' in sentEvents().find((e) => e.category === 'error'), false);
});

