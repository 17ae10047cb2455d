// SPDX-License-Identifier: Apache-2.0
'use strict';
(() => {
  const data = JSON.parse(document.getElementById('page-data').textContent);
  const dump = document.getElementById('dump');
  const status = document.getElementById('status');
  const KIND = { s: 'shown', r: 'read', k: 'skipped', c: 'scanned', u: 'unread' };
  const MARK = { i: 'info line', b: 'structure line', m: 'message', w: 'warning' };
  const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, '0');
  const group = n => n.toLocaleString('en-US');
  const esc = s => s.replace(/[&<>"]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  const printable = v => v >= 0x20 && v < 0x7f;

  // The dump: rows of 16 bytes, each byte twice (hex and text), both <i>.
  const blocks = [];  // {o, n, hexCells, textCells}
  let html = '';
  for (const b of data.blocks) {
    if (b.t !== undefined) {
      html += `<div class="gap" data-o="${b.o}" data-n="${b.n}">… ${esc(b.t)} …</div>`;
      continue;
    }
    const n = b.h.length / 2;
    html += `<div class="blk" data-o="${b.o}">`;
    for (let r = 0; r < n; r += 16) {
      let h = '', a = '';
      for (let i = r; i < Math.min(r + 16, n); i++) {
        const v = parseInt(b.h.substr(2 * i, 2), 16), mark = b.m[i] === '.' ? '' : ` m-${b.m[i]}`;
        const cls = `k-${b.k[i]}${mark}`;
        h += `<i class="${cls}" data-o="${b.o + i}">${b.h.substr(2 * i, 2)}</i>`;
        a += `<i class="${cls}${printable(v) ? '' : ' x'}">${printable(v) ? esc(String.fromCharCode(v)) : '·'}</i>`;
      }
      for (let i = n; i < r + 16; i++) h += '<i class="pad"></i>';
      html += `<div class="row"><span class="o">${hex(b.o + r, data.digits)}</span><span class="h">${h}</span><span class="a">${a}</span></div>`;
    }
    html += '</div>';
    blocks.push({ o: b.o, n, bytes: b.h });
  }
  dump.innerHTML = html;
  dump.querySelectorAll('.blk').forEach((el, i) => {
    blocks[i].hexCells = el.querySelectorAll('.h i');
    blocks[i].textCells = el.querySelectorAll('.a i');
  });

  const blockAt = offset => blocks.find(b => offset >= b.o && offset < b.o + b.n);
  // Both cells of every byte of `spans` that the dump shows.
  function cellsOf(spans) {
    const cells = [];
    for (const [o, n] of spans)
      for (const b of blocks) {
        const from = Math.max(o, b.o), to = Math.min(o + n, b.o + b.n);
        for (let at = from; at < to; at++) cells.push(b.hexCells[at - b.o], b.textCells[at - b.o]);
      }
    return cells;
  }
  function paintCells(cls, cells) {
    dump.querySelectorAll('i.' + cls).forEach(c => c.classList.remove(cls));
    cells.forEach(c => c.classList.add(cls));
  }
  const paint = (cls, spans) => paintCells(cls, cellsOf(spans));

  // The lines, with their spans as [offset, size] pairs.
  const lines = [...document.querySelectorAll('#lines tr.ln')].map((row, index) => ({
    row, index,
    spans: (row.dataset.s || '').split(' ').filter(Boolean).map(s => s.split('+').map(Number)),
    text: row.querySelector('.box') ? row.querySelector('.box').textContent : [...row.querySelectorAll('.lab, .val')].map(c => c.textContent).join(''),
  }));
  const lineOf = row => lines.find(l => l.row === row);
  // The line most precisely about a byte: the smallest span holding it.
  function lineAt(offset) {
    let best = null, bestSize = Infinity;
    for (const l of lines)
      for (const [o, n] of l.spans)
        if (offset >= o && offset < o + n && n < bestSize) { best = l; bestSize = n; }
    return best;
  }
  function regionAt(offset) {
    return data.regions.find(([o, n]) => offset >= o && offset < o + n);
  }

  let selected = null;
  function select(line, reveal) {
    if (selected) selected.row.classList.remove('sel');
    selected = line;
    if (!line) { paint('hl', []); return; }
    line.row.classList.add('sel');
    paint('hl', line.spans);
    if (reveal.includes('line')) line.row.scrollIntoView({ block: 'nearest' });
    if (reveal.includes('bytes')) {
      const first = cellsOf(line.spans.slice(0, 1))[0];
      if (first) first.scrollIntoView({ block: 'nearest' });
    }
    describeLine(line);
  }

  const plain = text => esc(text.replace('\t: ', ': '));
  function describeLine(line) {
    if (!line.spans.length) { status.innerHTML = `<b>${plain(line.text)}</b> — no bytes of the file`; return; }
    const [o, n] = line.spans[0];
    const b = blockAt(o);
    const shown = b ? b.bytes.substr(2 * (o - b.o), 2 * Math.min(n, 16, b.o + b.n - o)).replace(/(..)(?!$)/g, '$1 ') : '';
    const past = o + n > data.size ? ' (past the end of the file)' : '';
    status.innerHTML = `<b>${plain(line.text)}</b> — ${group(n)} byte${n === 1 ? '' : 's'} at 0x${hex(o, 1)}${past}` +
      (shown ? `: ${shown}${n > 16 ? ' …' : ''}` : '');
  }
  function describeByte(offset) {
    const b = blockAt(offset);
    const v = parseInt(b.bytes.substr(2 * (offset - b.o), 2), 16);
    const region = regionAt(offset);
    const kind = region ? region[2] + (region[3] ? ` (${esc(region[3])})` : '') : KIND[b.hexCells[offset - b.o].className[2]];
    const line = lineAt(offset);
    status.innerHTML = `<b>0x${hex(offset, data.digits)}</b> (${group(offset)}) = 0x${hex(v, 2)} = ${v}` +
      `${printable(v) ? ` '${esc(String.fromCharCode(v))}'` : ''} · ${kind}` + (line ? ` · <b>${plain(line.text)}</b>` : '');
  }

  const linesPane = document.getElementById('lines');
  linesPane.addEventListener('mouseover', e => {
    const row = e.target.closest('tr.ln');
    if (!row) return;
    const line = lineOf(row);
    paint('hv', line.spans);
    describeLine(line);
  });
  linesPane.addEventListener('mouseleave', () => { paint('hv', []); if (selected) describeLine(selected); });
  linesPane.addEventListener('click', e => {
    const row = e.target.closest('tr.ln');
    // A click that ends a text selection leaves the selection alone.
    if (row && String(window.getSelection()) === '') select(lineOf(row), ['bytes']);
  });
  linesPane.addEventListener('keydown', e => {
    if (!selected || (e.key !== 'ArrowDown' && e.key !== 'ArrowUp')) return;
    const next = lines[selected.index + (e.key === 'ArrowDown' ? 1 : -1)];
    if (next) select(next, ['line', 'bytes']);
    e.preventDefault();
  });

  const offsetOf = cell => {
    if (!cell || cell.tagName !== 'I') return null;
    if (cell.dataset.o !== undefined) return Number(cell.dataset.o);
    const row = cell.closest('.row'), i = [...cell.parentNode.children].indexOf(cell);
    return Number(row.querySelector('.h').children[i].dataset.o);
  };
  dump.addEventListener('mouseover', e => {
    const offset = offsetOf(e.target);
    if (offset !== null) describeByte(offset);
  });
  dump.addEventListener('click', e => {
    const offset = offsetOf(e.target);
    if (offset === null || String(window.getSelection()) !== '') return;
    select(lineAt(offset), ['line']);
    describeByte(offset);
  });

  // Ctrl+C with no text selected copies the selected line as the window would.
  document.addEventListener('copy', e => {
    if (!selected || String(window.getSelection()) !== '') return;
    e.clipboardData.setData('text/plain', selected.text);
    e.preventDefault();
  });
  // What the second script of a checked page shares with this one.
  window.quorvanePage = { cellsOf, paintCells, group, esc, hex };
  status.textContent = lines.some(l => l.spans.length)
    ? 'Point at a line to see its bytes; click a byte to find its line.'
    : 'Point at a byte to see what it is.';
})();
