// SPDX-License-Identifier: Apache-2.0
'use strict';
// The check's findings: a click on one, or Enter when it has the focus,
// selects its bytes in the dump as a click on a line does, and says how many
// of them the file lacks. The page's own script knows only lines, so a line
// chosen after a finding takes the selection back as that script chose it.
(() => {
  const panel = document.getElementById('findings');
  const dump = document.getElementById('dump');
  const status = document.getElementById('status');
  const linesPane = document.getElementById('lines');
  const size = Number(panel.dataset.size);
  const { cellsOf, paintCells: paint, group, esc } = window.quorvanePage;
  const hex = n => window.quorvanePage.hex(n, 1);
  const plural = (n, what) => `${group(n)} ${what}${n === 1 ? '' : 's'}`;
  const noTextSelected = () => String(window.getSelection()) === '';

  // Each finding with its spans as [offset, size] pairs and its text as the
  // plain output's line.
  const findings = [...panel.querySelectorAll('li.fd')].map((row, index) => ({
    row, index,
    spans: (row.dataset.s || '').split(' ').filter(Boolean).map(s => s.split('+').map(Number)),
    text: row.textContent,
  }));
  const byRow = new Map(findings.map(f => [f.row, f]));
  const findingOf = el => byRow.get(el.closest('li.fd'));
  // The bytes of a span that lie past the end of the file.
  const lacking = ([o, n]) => Math.max(0, Math.min(n, o + n - size));

  // Where the file ends: what a finding expected beyond it.
  const missing = document.createElement('div');
  missing.className = 'gap missing';
  missing.hidden = true;
  dump.append(missing);

  // The bytes first: the finding's own words are in its list already, and a
  // long line would push them out of the status bar.
  function describe(f) {
    const words = ` — <b>${esc(f.text)}</b>`;
    if (!f.spans.length) { status.innerHTML = 'No bytes of the file' + words; return; }
    const [o, n] = f.spans[0], lack = lacking(f.spans[0]);
    let what = `${plural(n, 'byte')} at 0x${hex(o)}`;
    if (lack === n) what += ', all past the end of the file: missing';
    else if (lack > 0) what += `: ${group(n - lack)} in the file, the last ${group(lack)} missing past its end`;
    const shown = cellsOf(f.spans.slice(0, 1)).length / 2;
    if (shown < n - lack) what += ` (the dump shows ${group(shown)} of them)`;
    status.innerHTML = what + words;
  }

  let selected = null;
  function select(f, reveal) {
    if (selected) selected.row.classList.remove('sel');
    selected = f;
    missing.hidden = true;
    if (!f) return;
    linesPane.querySelectorAll('tr.ln.sel').forEach(row => row.classList.remove('sel'));
    f.row.classList.add('sel');
    const cells = cellsOf(f.spans);
    paint('hl', cells);
    const lack = f.spans.length ? lacking(f.spans[0]) : 0;
    if (lack > 0) {
      missing.textContent = `… ${plural(lack, 'byte')} expected past the end of the file: missing …`;
      missing.hidden = false;
    }
    if (reveal) {
      f.row.scrollIntoView({ block: 'nearest' });
      // Centred: at the edge of the dump, the status bar would cover it.
      const first = cells[0] || (lack > 0 ? missing : null);
      if (first) first.scrollIntoView({ block: 'center' });
    }
    describe(f);
  }

  panel.addEventListener('click', e => {
    const f = findingOf(e.target);
    // A click that ends a text selection leaves the selection alone.
    if (f && noTextSelected()) select(f, true);
  });
  // Keys on a focused finding: which one they select, counted from it.
  const STEP = { 'Enter': 0, ' ': 0, 'ArrowDown': 1, 'ArrowUp': -1 };
  panel.addEventListener('keydown', e => {
    const f = findingOf(e.target);
    if (!f || !(e.key in STEP)) return;
    e.preventDefault();
    const next = findings[f.index + STEP[e.key]];
    if (!next) return;
    next.row.focus();
    select(next, true);
  });
  panel.addEventListener('mouseover', e => {
    const f = findingOf(e.target);
    if (!f) return;
    paint('hv', cellsOf(f.spans));
    describe(f);
  });
  panel.addEventListener('mouseleave', () => { paint('hv', []); if (selected) describe(selected); });

  // A line chosen in the list or through a byte takes the selection over,
  // on the same gestures the page's script takes it on.
  linesPane.addEventListener('click', e => {
    if (selected && e.target.closest('tr.ln') && noTextSelected()) select(null);
  });
  linesPane.addEventListener('keydown', () => {
    if (selected && linesPane.querySelector('tr.ln.sel')) select(null);
  });
  dump.addEventListener('click', e => {
    if (selected && e.target.tagName === 'I' && noTextSelected()) select(null);
  });
  // That script says its last line again when the pointer leaves the lines,
  // and copies it on Ctrl+C: while a finding is selected, the finding it is.
  linesPane.addEventListener('mouseleave', () => { if (selected) describe(selected); });
  document.addEventListener('copy', e => {
    if (!selected || !noTextSelected()) return;
    e.clipboardData.setData('text/plain', selected.text);
    e.preventDefault();
  });
})();
