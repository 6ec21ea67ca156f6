'use strict';
// The smallest browser the analytics library runs in under Node: navigator and window as it reads
// them, and an XMLHttpRequest on Node's http that sends what the library addresses to the hosted
// collector to the loopback backend instead. Every exchange is kept for the tests to read: its status
// stays 0 until it is answered, or until it fails with its error. Its timers keep no process alive, as
// a page's never do.
const http = require('node:http');
const https = require('node:https');

const HOSTED = 'https://api.gameanalytics.com';
const exchanges = [];

function installBrowser(backend) {
  globalThis.navigator = {
    userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36',
    appName: 'Netscape',
    appVersion: '5.0 (X11; Linux x86_64)',
    platform: 'Linux x86_64',
    vendor: '',
    onLine: true,
  };
  globalThis.window = { addEventListener() {} };
  const setTimer = globalThis.setTimeout;
  globalThis.setTimeout = (...args) => {
    const timer = setTimer(...args);
    timer.unref();
    return timer;
  };

  globalThis.XMLHttpRequest = class {
    constructor() {
      this.readyState = 0;
      this.status = 0;
      this.statusText = '';
      this.responseText = '';
      this.headers = {};
      this.onreadystatechange = null;
    }
    open(method, url) {
      this.method = method;
      this.url = url;
      this.readyState = 1;
    }
    setRequestHeader(name, value) {
      this.headers[name] = value;
    }
    send(body) {
      const url = this.url.startsWith(HOSTED) ? backend.url + this.url.slice(HOSTED.length) : this.url;
      const exchange = { url: this.url, path: new URL(url).pathname, body, status: 0, answer: '', error: null };
      exchanges.push(exchange);
      const module = url.startsWith('https:') ? https : http;
      const request = module.request(url, { method: this.method, headers: this.headers, ca: backend.authority ?? undefined },
                                     (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => {
          this.status = exchange.status = response.statusCode;
          this.statusText = response.statusMessage;
          this.responseText = exchange.answer = Buffer.concat(chunks).toString('utf8');
          this.finish();
        });
      });
      request.on('error', (error) => {
        exchange.error = error.message;
        this.finish();
      });
      request.end(body);
    }
    finish() {
      this.readyState = 4;
      if (this.onreadystatechange) this.onreadystatechange();
    }
  };
}

module.exports = { installBrowser, exchanges };
