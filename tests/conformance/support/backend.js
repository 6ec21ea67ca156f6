'use strict';
// The bundled backend's own program, started for one test file in a fresh folder and stopped after
// it: over HTTPS with a certificate made here, or over plain HTTP, as SKIRMISH_CONFORMANCE_TRANSPORT
// says ("https", the default, or "http"); on a SQLite file in that folder, or on PostgreSQL and Redis
// as SKIRMISH_CONFORMANCE_STORE says ("sqlite", the default, or "postgres": a database of its own on
// the servers ctest started, which SKIRMISH_DATABASE_SERVERS_ENV names).
const { spawn, execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// The analytics keys in the form the analytics library checks: 32 and 40 letters and digits.
const GAME_KEY = 'conformancegamekey00000000000000';
const SECRET_KEY = 'conformancesecretkey00000000000000000000';
const TITLE_ID = 'CONFORMANCE';

function transport() {
  const name = process.env.SKIRMISH_CONFORMANCE_TRANSPORT || 'https';
  if (name !== 'https' && name !== 'http') throw new Error(`SKIRMISH_CONFORMANCE_TRANSPORT should be https or http, not ${name}`);
  return name;
}

const SKIPPED = 77;

// The store's arguments: a SQLite file in `folder`, or a fresh schema on the test run's PostgreSQL
// with its Redis. Without those servers the test file says why and is skipped.
function storeArguments(folder) {
  const store = process.env.SKIRMISH_CONFORMANCE_STORE || 'sqlite';
  if (store === 'sqlite') return ['--db', path.join(folder, 'backend.sqlite')];
  if (store !== 'postgres') throw new Error(`SKIRMISH_CONFORMANCE_STORE should be sqlite or postgres, not ${store}`);
  const file = process.env.SKIRMISH_DATABASE_SERVERS_ENV;
  const servers = {};
  if (file && fs.existsSync(file)) {
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
      const equals = line.indexOf('=');
      if (equals > 0) servers[line.slice(0, equals)] = line.slice(equals + 1);
    }
  }
  if (!servers.postgres) {
    console.log(`conformance: PostgreSQL and Redis are not available here (${servers.unavailable || 'no servers started'}); skipped`);
    process.exit(SKIPPED);
  }
  const schema = `conformance_${crypto.randomBytes(8).toString('hex')}`;
  execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', servers.postgres, '-c', `CREATE SCHEMA ${schema}`],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return ['--db', `${servers.postgres}&options=-csearch_path%3D${schema}`, '--redis', servers.redis];
}

// A self-signed certificate for 127.0.0.1, which the clients trust as their only authority.
function makeCertificate(folder) {
  const certificate = path.join(folder, 'certificate.pem');
  const key = path.join(folder, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
                           '-keyout', key, '-out', certificate, '-days', '1', '-subj', '/CN=127.0.0.1',
                           '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost'],
               { stdio: ['ignore', 'ignore', 'pipe'] });
  return { certificate, key };
}

// Resolves once the backend answers: its address ("https://127.0.0.1:41234"), whether it speaks TLS,
// the certificate to trust, and stop().
async function startBackend() {
  const program = process.env.SKIRMISH_BACKEND_PROGRAM;
  if (!program) throw new Error('SKIRMISH_BACKEND_PROGRAM should name the built skirmish-backend');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'skirmish-conformance-'));
  const tls = transport() === 'https';
  const args = ['--port', '0', ...storeArguments(folder), '--title-id', TITLE_ID, '--ga-game-key', GAME_KEY];
  let authority = null;
  if (tls) {
    const made = makeCertificate(folder);
    args.push('--tls-cert', made.certificate, '--tls-key', made.key);
    authority = fs.readFileSync(made.certificate);
  }
  const child = spawn(program, args, { env: { ...process.env, SKIRMISH_GA_SECRET: SECRET_KEY },
                                       stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const found = /listening on (\S+)/.exec(said);
      if (found) resolve(found[1]);
    });
    child.on('exit', (code) => reject(new Error(`skirmish-backend ended with ${code} before it answered: ${said}`)));
  });
  // A test file that ends early takes its backend with it.
  const endWithUs = () => child.kill('SIGTERM');
  process.on('exit', endWithUs);
  const stop = () => new Promise((resolve) => {
    process.off('exit', endWithUs);
    child.removeAllListeners('exit');
    child.on('exit', () => {
      fs.rmSync(folder, { recursive: true, force: true });
      resolve();
    });
    child.kill('SIGTERM');
  });
  return { url, tls, authority, stop };
}

module.exports = { GAME_KEY, SECRET_KEY, TITLE_ID, startBackend };
