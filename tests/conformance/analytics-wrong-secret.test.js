'use strict';
// The analytics library with a secret key the collector does not hold: its init is refused as
// unauthorised, and the library, disabled by that, sends nothing more.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { ensureInstalled, requireLibrary, waitFor } = require('./support/libraries');
const { GAME_KEY, startBackend } = require('./support/backend');
const { installBrowser, exchanges } = require('./support/browser');

ensureInstalled('gameanalytics');

let backend;

before(async () => {
  backend = await startBackend();
  installBrowser(backend);
});

after(() => backend.stop());

test('a library signing with another secret is refused at init and sends no events', async () => {
  const { GameAnalytics } = requireLibrary('gameanalytics');
  GameAnalytics.setEnabledInfoLog(false);
  GameAnalytics.setEventProcessInterval(1);
  GameAnalytics.initialize(GAME_KEY, 'wrongsecret00000000000000000000000000000');
  await waitFor(() => exchanges.some((e) => e.status !== 0), 'init answer');
  assert.equal(exchanges[0].path, '/remote_configs/v1/init');
  assert.equal(exchanges[0].status, 401);
  GameAnalytics.addDesignEvent('Clicked_StoryMode');
  await new Promise((resolve) => require('node:timers').setTimeout(resolve, 2500));
  assert.deepEqual(exchanges.filter((e) => e.path.endsWith('/events')), []);
});
