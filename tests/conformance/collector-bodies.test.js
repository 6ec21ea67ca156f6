'use strict';
// Bodies no library of ours makes, sent straight to the collector: the same events from several
// compressors, signed over the bytes as sent, a byte changed after signing, a body over the limit,
// and a batch whose invalid events do not cost it its valid ones.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { GAME_KEY, SECRET_KEY, startBackend } = require('./support/backend');
const { send } = require('./support/routing');

let backend;

before(async () => {
  backend = await startBackend();
});

after(() => backend.stop());

function event(fields) {
  return { v: 2, user_id: 'u', client_ts: Math.round(Date.now() / 1000), sdk_version: 'rest api v2',
           os_version: 'linux 6', manufacturer: 'unknown', device: 'unknown', platform: 'linux',
           session_id: 's', session_num: 1, ...fields };
}

function post(body, { gzip = true, signature } = {}) {
  const headers = { 'Content-Type': 'application/json',
                    Authorization: signature ?? crypto.createHmac('sha256', SECRET_KEY).update(body).digest('base64') };
  if (gzip) headers['Content-Encoding'] = 'gzip';
  return send(backend, 'POST', `/v2/${GAME_KEY}/events`, headers, body);
}

const text = JSON.stringify([event({ category: 'user' }), event({ category: 'design', event_id: 'Clicked_StoryMode' })]);

test('the same events from several compressors are all taken, and a byte changed after signing is not', async () => {
  const bodies = {
    'node zlib, level 1': zlib.gzipSync(text, { level: 1 }),
    'node zlib, level 9': zlib.gzipSync(text, { level: 9 }),
    'GNU gzip -1': execFileSync('gzip', ['-1', '-c'], { input: text }),
    'GNU gzip -9': execFileSync('gzip', ['-9', '-c'], { input: text }),
  };
  assert.equal(new Set(Object.values(bodies).map((b) => b.toString('hex'))).size, 4, 'four different bodies');
  for (const [compressor, body] of Object.entries(bodies)) {
    const taken = await post(body);
    assert.equal(taken.status, 200, `${compressor}: ${taken.body}`);
    const flipped = Buffer.from(body);
    flipped[flipped.length >> 1] ^= 1;
    const signature = crypto.createHmac('sha256', SECRET_KEY).update(body).digest('base64');
    assert.equal((await post(flipped, { signature })).status, 401, `${compressor}, a byte flipped`);
  }
  const forged = crypto.createHmac('sha256', 'another secret').update(text).digest('base64');
  assert.equal((await post(text, { gzip: false, signature: forged })).status, 401);
  assert.equal((await post(zlib.gzipSync(text), { signature: crypto.createHmac('sha256', SECRET_KEY).update(text).digest('base64') })).status,
               401, 'signed over the text, not the bytes sent');
});

test('a body over 1 MB is refused before it is inflated', async () => {
  const large = zlib.gzipSync(crypto.randomBytes(1024 * 1024 + 1024), { level: 0 });
  const refused = await post(large);
  assert.equal(refused.status, 413);
  assert.deepEqual(JSON.parse(refused.body), { error: 'the body is over 1 MB' });
});

test('a batch keeps its valid events whatever its invalid ones are', async () => {
  const batch = [event({ category: 'business', event_id: 'Gems:Pack', amount: 99, currency: 'USD', transaction_num: 1 }),
                 event({ category: 'business', event_id: 'Gems:Pack', amount: 99, currency: 'usd', transaction_num: 1 }),
                 event({ category: 'error', severity: 'warning', message: 'x' }),
                 event({ category: 'resource', event_id: 'Sink:Gold:Shop:Sword', amount: 3 })];
  const answer = await post(JSON.stringify(batch), { gzip: false });
  assert.equal(answer.status, 400);
  assert.deepEqual(JSON.parse(answer.body).map((rejected) => rejected.index), [1, 3]);
});
