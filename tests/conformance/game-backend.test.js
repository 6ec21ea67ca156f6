'use strict';
// The game backend's official Node library (npm playfab-sdk), unchanged, against the bundled backend:
// every call a client of the service commonly makes, and their error paths.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { requireLibrary } = require('./support/libraries');
const { TITLE_ID, startBackend } = require('./support/backend');
const { routeGameBackendLibrary, send } = require('./support/routing');

const { PlayFab, PlayFabClient } = requireLibrary('playfab-sdk');

let backend;

// A call of the library as a promise of its { error, result }.
function call(name, request) {
  return new Promise((resolve) => PlayFabClient[name](request, (error, result) => resolve({ error, result })));
}

async function ok(name, request) {
  const { error, result } = await call(name, request);
  assert.equal(error, null, `${name}: ${JSON.stringify(error)}`);
  return result.data;
}

async function refused(name, request) {
  const { error, result } = await call(name, request);
  assert.equal(result, null, `${name} should fail`);
  return error;
}

const ALL_INFO = {
  GetUserAccountInfo: true, GetUserInventory: true, GetUserVirtualCurrency: true, GetUserData: true,
  GetUserReadOnlyData: true, GetCharacterInventories: true, GetCharacterList: true, GetTitleData: true,
  GetPlayerStatistics: true, GetPlayerProfile: true,
};

before(async () => {
  backend = await startBackend();
  routeGameBackendLibrary(backend);
  PlayFab.settings.titleId = TITLE_ID;
  PlayFab.settings.productionUrl = backend.url.replace(/^http:/, 'https:');
});

after(() => backend.stop());

test('the library reaches the backend by its productionUrl setting alone, which must be https', () => {
  assert.equal(PlayFab.GetServerUrl().startsWith('https://127.0.0.1:'), true);
  const saved = PlayFab.settings.productionUrl;
  PlayFab.settings.productionUrl = saved.replace(/^https:/, 'http:');
  assert.throws(() => PlayFabClient.LoginWithCustomID({ CustomId: 'x' }, () => {}), /Unsupported protocol/);
  PlayFab.settings.productionUrl = saved;
});

test('a custom id login makes its account once and answers what its InfoRequestParameters ask', async () => {
  const first = await ok('LoginWithCustomID', { CustomId: 'conformance-player', CreateAccount: true,
                                                InfoRequestParameters: ALL_INFO });
  assert.equal(first.NewlyCreated, true);
  assert.match(first.PlayFabId, /^[0-9A-F]{16}$/);
  assert.equal('EntityToken' in first, false);
  assert.equal('PlayerProfile' in first.InfoResultPayload, false, 'no profile for a player just made');
  assert.equal(first.InfoResultPayload.UserDataVersion, 0);

  const again = await ok('LoginWithCustomID', { CustomId: 'conformance-player', CreateAccount: false,
                                                InfoRequestParameters: { ...ALL_INFO, GetSomethingNew: true } });
  assert.equal(again.NewlyCreated, false);
  assert.equal(again.PlayFabId, first.PlayFabId);
  const payload = again.InfoResultPayload;
  assert.deepEqual(Object.keys(payload).sort(), [
    'AccountInfo', 'CharacterInventories', 'CharacterList', 'PlayerProfile', 'PlayerStatistics', 'TitleData',
    'UserData', 'UserDataVersion', 'UserInventory', 'UserReadOnlyData', 'UserReadOnlyDataVersion',
    'UserVirtualCurrency', 'UserVirtualCurrencyRechargeTimes']);
  assert.equal(payload.AccountInfo.CustomIdInfo.CustomId, 'conformance-player');
  assert.equal(payload.PlayerProfile.PlayerId, first.PlayFabId);

  const device = await ok('LoginWithAndroidDeviceID', { AndroidDeviceId: 'conformance-player', CreateAccount: true,
                                                        InfoRequestParameters: { GetPlayerProfile: true } });
  assert.notEqual(device.PlayFabId, first.PlayFabId, 'a device id is another credential');
  assert.deepEqual(Object.keys(device.InfoResultPayload).sort(), ['UserDataVersion', 'UserReadOnlyDataVersion']);

  for (const [request, code] of [[{ CustomId: 'nobody', CreateAccount: false }, 1001],
                                 [{ CustomId: '' }, 1000],
                                 [{ CustomId: 'x'.repeat(101), CreateAccount: true }, 1000]]) {
    const error = await refused('LoginWithCustomID', request);
    assert.equal(error.errorCode, code, JSON.stringify(request));
  }
  await ok('LoginWithCustomID', { CustomId: 'conformance-player' });
});

test('the display name, statistics and boards of the logged-in player', async () => {
  await ok('LoginWithCustomID', { CustomId: 'conformance-player', CreateAccount: true });
  assert.deepEqual(await ok('UpdateUserTitleDisplayName', { DisplayName: 'Conformance' }), { DisplayName: 'Conformance' });
  for (const name of ['ab', 'x'.repeat(26)]) {
    const error = await refused('UpdateUserTitleDisplayName', { DisplayName: name });
    assert.equal(error.errorCode, 1000);
    assert.ok(error.errorDetails.DisplayName, JSON.stringify(error));
  }
  await ok('UpdatePlayerStatistics', { Statistics: [{ StatisticName: 'highscore', Value: 42 },
                                                    { StatisticName: 'kills', Value: -3 }] });
  for (const value of [2147483648, -2147483649, 1.5]) {
    const error = await refused('UpdatePlayerStatistics', { Statistics: [{ StatisticName: 'kills', Value: value }] });
    assert.equal(error.error, 'InvalidParams', String(value));
  }
  const name = await refused('UpdatePlayerStatistics', { Statistics: [{ StatisticName: 's'.repeat(51), Value: 1 }] });
  assert.equal(name.errorCode, 1000);

  const all = await ok('GetPlayerStatistics', {});
  assert.deepEqual(all.Statistics, [{ StatisticName: 'highscore', Value: 42, Version: 0 },
                                    { StatisticName: 'kills', Value: -3, Version: 0 }]);
  const some = await ok('GetPlayerStatistics', { StatisticNames: ['kills'] });
  assert.deepEqual(some.Statistics.map((s) => s.StatisticName), ['kills']);

  const profile = (await ok('GetPlayerProfile', { ProfileConstraints: { ShowStatistics: true } })).PlayerProfile;
  assert.equal(profile.DisplayName, 'Conformance');
  assert.equal(profile.TitleId, TITLE_ID);
  assert.deepEqual(profile.Statistics[0], { Name: 'highscore', Value: 42, Version: 0 });

  const board = await ok('GetLeaderboard', { StatisticName: 'highscore', StartPosition: 0, MaxResultsCount: 3 });
  assert.equal(board.Leaderboard[0].DisplayName, 'Conformance');
  assert.equal(board.Leaderboard[0].Position, 0);
  const around = await ok('GetLeaderboardAroundPlayer', { StatisticName: 'highscore', MaxResultsCount: 1 });
  assert.equal(around.Leaderboard[0].StatValue, 42);
  const tooMany = await refused('GetLeaderboard', { StatisticName: 'highscore', StartPosition: 0, MaxResultsCount: 101 });
  assert.equal(tooMany.errorCode, 1000);
});

test('player data keeps its version, its permissions and the limits', async () => {
  const login = await ok('LoginWithCustomID', { CustomId: 'data-player', CreateAccount: true });
  const first = await ok('UpdateUserData', { Data: { level: '3', skin: 'red' } });
  const second = await ok('UpdateUserData', { Data: { skin: null }, KeysToRemove: ['level'] });
  assert.equal(second.DataVersion, first.DataVersion + 1);
  await ok('UpdateUserData', { Data: { badge: 'gold' }, Permission: 'Public' });
  const data = await ok('GetUserData', {});
  assert.deepEqual(Object.keys(data.Data), ['badge']);
  assert.equal(data.Data.badge.Permission, 'Public');
  assert.ok(Math.abs(Date.parse(data.Data.badge.LastUpdated) - Date.now()) < 5 * 60 * 1000);
  assert.deepEqual((await ok('GetUserData', { IfChangedFromDataVersion: data.DataVersion })).Data, {});

  const eleven = Object.fromEntries(Array.from({ length: 11 }, (_, i) => [`k${i}`, 'v']));
  for (const [request, code] of [[{ Data: eleven }, 1147],
                                 [{ Data: { ['k'.repeat(65)]: 'v' } }, 1145],
                                 [{ Data: { k: 'v'.repeat(10001) } }, 1146],
                                 [{ Data: { k: 'v' }, KeysToRemove: ['k'] }, 1187],
                                 [{ Data: { '!k': 'v' } }, 1000]]) {
    const error = await refused('UpdateUserData', request);
    assert.equal(error.errorCode, code, JSON.stringify(request).slice(0, 80));
  }

  await ok('LoginWithCustomID', { CustomId: 'conformance-player', CreateAccount: true });
  const seen = await ok('GetUserData', { PlayFabId: login.PlayFabId });
  assert.deepEqual(Object.keys(seen.Data), ['badge'], 'another player sees the public keys alone');
});

test('account info shows a player its own credential and never another one', async () => {
  const other = await ok('LoginWithCustomID', { CustomId: 'data-player', CreateAccount: true });
  await ok('LoginWithCustomID', { CustomId: 'conformance-player', CreateAccount: true });
  const own = (await ok('GetAccountInfo', {})).AccountInfo;
  assert.equal(own.CustomIdInfo.CustomId, 'conformance-player');
  assert.equal(own.TitleInfo.Origination, 'CustomId');
  assert.equal(own.TitleInfo.DisplayName, 'Conformance');
  const theirs = (await ok('GetAccountInfo', { PlayFabId: other.PlayFabId })).AccountInfo;
  assert.equal(theirs.PlayFabId, other.PlayFabId);
  assert.equal('CustomIdInfo' in theirs, false);
  const byName = (await ok('GetAccountInfo', { TitleDisplayName: 'conformance' })).AccountInfo;
  assert.equal(byName.PlayFabId, own.PlayFabId);
  assert.equal((await refused('GetAccountInfo', { PlayFabId: '0000000000000000' })).errorCode, 1001);
});

test('a call with a forged, a damaged or no session ticket is refused', async () => {
  const login = await ok('LoginWithCustomID', { CustomId: 'conformance-player', CreateAccount: true });
  const ticket = login.SessionTicket;
  const forged = ticket.replace(login.PlayFabId, (await ok('LoginWithCustomID', { CustomId: 'data-player' })).PlayFabId);
  for (const bad of [forged, `${ticket.slice(0, -1)}${ticket.endsWith('0') ? '1' : '0'}`, 'nonsense']) {
    PlayFab._internalSettings.sessionTicket = bad;
    const error = await refused('GetPlayerProfile', {});
    assert.equal(error.errorCode, 1100);
    assert.equal(error.error, 'InvalidSessionTicket');
  }
  PlayFab._internalSettings.sessionTicket = null;
  assert.throws(() => PlayFabClient.GetPlayerProfile({}, () => {}), /Must be logged in/, 'the library never sends it');
  const missing = await send(backend, 'POST', '/Client/GetPlayerProfile', { 'Content-Type': 'application/json' }, '{}');
  assert.equal(missing.status, 401);
  assert.equal(JSON.parse(missing.body).errorCode, 1074);
  PlayFab._internalSettings.sessionTicket = ticket;
  const unknown = await refused('GetTitleData', {});
  assert.equal(unknown.errorCode, 1071, 'a call the backend does not serve');
});
