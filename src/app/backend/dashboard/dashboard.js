// The operator dashboard's page: reads the backend's figures and draws them. Every route it reads
// answers 401 once the session is over, and the page then goes back to the sign-in.
'use strict';

const colours = ['#2f6fde', '#e0702b', '#2c9c5a', '#c0392b', '#8e44ad', '#16a2b8', '#b58900', '#6c7a89',
  '#d6336c', '#20c997', '#845ef7', '#fd7e14', '#495057', '#94d82d', '#1c7ed6', '#f06595', '#12b886',
  '#fab005', '#7048e8', '#e8590c'];
const charts = {};

async function read(route) {
  const answer = await fetch('/dashboard/api/' + route, { credentials: 'same-origin' });
  if (answer.status === 401) {
    window.location.assign('/dashboard');
    throw new Error('signed out');
  }
  if (!answer.ok) throw new Error(route + ': ' + answer.status);
  return answer.json();
}

function dayName(day) {
  return new Date(day * 86400000).toISOString().slice(5, 10);
}

function minuteName(minute) {
  return new Date(minute * 60000).toISOString().slice(11, 16);
}

function duration(seconds) {
  if (seconds < 60) return Math.round(seconds) + ' s';
  if (seconds < 3600) return Number((seconds / 60).toFixed(1)) + ' min';
  return Number((seconds / 3600).toFixed(1)) + ' h';
}

function milliseconds(value) {
  return Number(value.toPrecision(3)) + ' ms';
}

function sum(values) {
  return values.reduce((a, b) => a + b, 0);
}

function text(id, value) {
  document.getElementById(id).textContent = value;
}

// Draws (or draws again) the chart on a canvas; without Chart.js the figures and tables still show.
function draw(id, type, labels, datasets, options = {}) {
  if (typeof Chart === 'undefined') return;
  if (charts[id]) charts[id].destroy();
  charts[id] = new Chart(document.getElementById(id), {
    type,
    data: { labels, datasets },
    options: Object.assign({ animation: false, responsive: true, maintainAspectRatio: false,
      plugins: { legend: { position: 'bottom', labels: { boxWidth: 12 } } },
      scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } }, options),
  });
}

function dataset(label, data, index, extra = {}) {
  return Object.assign({ label, data, backgroundColor: colours[index % colours.length],
    borderColor: colours[index % colours.length] }, extra);
}

function showFigures(figures) {
  const days = [];
  for (let day = figures.firstDay; day <= figures.lastDay; ++day) days.push(dayName(day));
  const players = figures.players;
  text('players-total', players.total);
  text('accounts', players.accounts);
  text('players-new', players.new[players.new.length - 1]);
  text('players-active', players.active[players.active.length - 1]);
  draw('chart-players', 'line', days, [dataset('new', players.new, 0), dataset('active', players.active, 1),
    dataset('accounts made', players.accountsMade, 2)]);

  const sessions = figures.sessions;
  const ended = sum(sessions.ended);
  text('sessions-total', sum(sessions.started));
  text('sessions-mean', ended > 0 ? duration(sum(sessions.seconds) / ended) : '–');
  draw('chart-sessions', 'bar', days, [dataset('sessions', sessions.started, 0)]);
  const bounds = sessions.lengthBounds;
  const lengthNames = sessions.lengths.map((_, i) =>
    i === 0 ? 'under ' + duration(bounds[0]) : i < bounds.length ? duration(bounds[i - 1]) + '–' + duration(bounds[i])
      : duration(bounds[bounds.length - 1]) + ' and more');
  draw('chart-lengths', 'bar', lengthNames, [dataset('sessions', sessions.lengths, 2)]);

  const stages = figures.funnel.map((stage) => stage.stage);
  draw('chart-funnel', 'bar', stages, [
    dataset('start', figures.funnel.map((stage) => stage.start), 0),
    dataset('complete', figures.funnel.map((stage) => stage.complete), 2),
    dataset('fail', figures.funnel.map((stage) => stage.fail), 3)]);

  draw('chart-design', 'bar', days, figures.design.map((design, i) => dataset(design.id, design.days, i)),
    { scales: { x: { stacked: true }, y: { stacked: true, beginAtZero: true, ticks: { precision: 0 } } } });
}

function showCalls(calls) {
  const minutes = calls.all.perMinute.map((_, i) => minuteName(calls.firstMinute + i));
  draw('chart-calls', 'line', minutes, calls.calls.map((call, i) => dataset(call.call, call.perMinute, i,
    { pointRadius: 0 })));
  draw('chart-errors', 'line', minutes, calls.calls.map((call, i) => dataset(call.call, call.errors, i,
    { pointRadius: 0 })));
  const body = document.querySelector('#call-table tbody');
  body.replaceChildren();
  for (const call of [...calls.calls, Object.assign({ call: 'all' }, calls.all)]) {
    const row = body.insertRow();
    row.insertCell().textContent = call.call;
    for (const value of [call.count, call.errorCount, milliseconds(call.p50), milliseconds(call.p99)]) {
      const cell = row.insertCell();
      cell.className = 'number';
      cell.textContent = value;
    }
  }
}

function fillEntries(table, entries) {
  const body = table.querySelector('tbody');
  body.replaceChildren();
  for (const entry of entries) {
    const row = body.insertRow();
    row.dataset.playerId = entry.playerId;
    const rank = row.insertCell();
    rank.className = 'number';
    rank.textContent = entry.position + 1;
    const name = row.insertCell();
    name.textContent = entry.name || entry.playerId;
    // Shown once the board knows which scores were verified.
    if (entry.verified === true) {
      const mark = document.createElement('span');
      mark.className = 'verified';
      mark.title = 'verified';
      mark.textContent = '✓';
      name.append(mark);
    }
    const value = row.insertCell();
    value.className = 'number';
    value.textContent = entry.value;
  }
}

async function showBoard(name) {
  const board = await read('board?name=' + encodeURIComponent(name));
  fillEntries(document.getElementById('board-entries'), board.entries);
}

async function showBoards() {
  const select = document.getElementById('board');
  const { boards } = await read('boards');
  select.replaceChildren(...boards.map((name) => new Option(name, name)));
  if (boards.length > 0) await showBoard(select.value);
}

async function search(event) {
  event.preventDefault();
  const name = document.getElementById('search-name').value.trim();
  const table = document.getElementById('search-results');
  const board = document.getElementById('board').value;
  if (!name || !board) {
    table.hidden = true;
    return;
  }
  const found = await read('search?board=' + encodeURIComponent(board) + '&name=' + encodeURIComponent(name));
  fillEntries(table, found.entries);
  table.querySelector('caption').textContent = found.entries.length > 0 ? 'Found' : 'No player of that name on this board';
  table.hidden = false;
}

async function refresh() {
  try {
    const [figures, calls] = await Promise.all([read('figures'), read('calls')]);
    showFigures(figures);
    showCalls(calls);
    text('updated', 'as of ' + new Date().toLocaleTimeString());
    document.getElementById('problem').hidden = true;
  } catch (error) {
    const problem = document.getElementById('problem');
    problem.textContent = 'The figures could not be read: ' + error.message;
    problem.hidden = false;
  }
}

async function start() {
  if (typeof Chart === 'undefined') {
    const problem = document.getElementById('problem');
    problem.textContent = 'Chart.js is not installed on the backend (Debian\'s libjs-chart.js): figures only.';
    problem.hidden = false;
  }
  document.getElementById('board').addEventListener('change', (event) => showBoard(event.target.value));
  document.getElementById('search').addEventListener('submit', search);
  await Promise.all([refresh(), showBoards()]);
  document.body.dataset.ready = 'true';
  setInterval(refresh, 30000);
}

start();
