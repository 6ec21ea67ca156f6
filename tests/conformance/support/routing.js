'use strict';
// How the official clients reach the loopback backend unchanged. Over HTTPS they need nothing but to
// trust its certificate, given through Node's CA option. Over plain HTTP the game backend's library,
// which refuses any scheme but https, has its https.request routed to loopback http.
const http = require('node:http');
const https = require('node:https');

function routeGameBackendLibrary(backend) {
  if (backend.tls) {
    https.globalAgent.options.ca = [backend.authority];
    return;
  }
  https.request = (options, callback) => http.request({ ...options, protocol: 'http:' }, callback);
}

// One request to the backend as it is, outside any library: { status, body }.
function send(backend, method, path, headers, body) {
  const target = new URL(path, backend.url);
  const module = backend.tls ? https : http;
  return new Promise((resolve, reject) => {
    const request = module.request(target, { method, headers, ca: backend.authority ?? undefined }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks).toString('utf8') }));
    });
    request.on('error', reject);
    request.end(body);
  });
}

module.exports = { routeGameBackendLibrary, send };
