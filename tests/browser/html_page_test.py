#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""quorvane-info --html pages used in headless Chromium as a person would:
click a line and see its bytes, click a byte and find its line; with --check,
read the verdict and the findings and select a finding's bytes by mouse and
by keyboard. The spans and findings come from quorvane-info --json, not from
the page under test.

Usage: html_page_test.py QUORVANE_INFO FIXTURES_DIR
"""
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

INFO = FIXTURES = None
# Clicking every line of every page would take minutes; these many lines with
# spans, from the start of each page, show the same.
LINES_PER_PAGE = 4


def third_party_fixtures():
    """Files written by other programs (netpbm, ImageMagick, ...), not kept fuzz finds."""
    found = []
    for folder in sorted(os.listdir(FIXTURES)):
        path = os.path.join(FIXTURES, folder)
        if folder == 'fuzz' or not os.path.isdir(path):
            continue
        # A third-party file has its expected lines beside it.
        found += [os.path.join(path, name) for name in sorted(os.listdir(path))
                  if os.path.exists(os.path.join(path, name + '.expected'))]
    return found


def start_chromedriver():
    """Starts chromedriver on a free loopback port and returns it with its address.
    Selenium's own start asks for "localhost", which a minimal root may not resolve."""
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        port = probe.getsockname()[1]
    driver = subprocess.Popen([shutil.which('chromedriver') or '/usr/bin/chromedriver', f'--port={port}'],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = f'http://127.0.0.1:{port}'
    for _ in range(300):
        try:
            urllib.request.urlopen(url + '/status', timeout=1).close()
            return driver, url
        except OSError:
            time.sleep(0.1)
    driver.kill()
    raise RuntimeError('chromedriver did not start')


def events_of(path):
    out = subprocess.run([INFO, '--json', path], capture_output=True, check=False).stdout
    return json.loads(out)['events']


def check_of(path):
    """The findings and verdict as --check --json gives them."""
    out = subprocess.run([INFO, '--check', '--json', path], capture_output=True, check=False).stdout
    found = json.loads(out)
    return found['findings'], found['verdict']


def plain_line(finding):
    """A finding as the plain output's line says it."""
    at = ' at 0x%08x+%d' % tuple(finding['spans'][0]) if finding.get('spans') else ''
    return f"{finding['severity']}: {finding['id']}{at}: {finding['message']}"


def span_bytes(spans, size):
    """The offsets of the file that the spans cover; bytes past the end are in no dump."""
    return {at for offset, length in spans for at in range(max(offset, 0), min(offset + length, size))}


class HtmlPageInChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='quorvane-html-')
        options = Options()
        options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
        for arg in ('--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update', '--disable-sync',
                    '--disable-dev-shm-usage', '--window-size=1400,900',
                    '--user-data-dir=' + os.path.join(cls.work, 'profile')):
            options.add_argument(arg)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        cls.chromedriver, url = start_chromedriver()
        cls.driver = webdriver.Remote(command_executor=url, options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.chromedriver.terminate()
        cls.chromedriver.wait()
        shutil.rmtree(cls.work, ignore_errors=True)

    def open_page(self, path, *options, status=(0, 1)):
        """Writes the page of `path`, opens it and fails on any console error."""
        result = subprocess.run([INFO, '--html', *options, path], capture_output=True, check=False)
        self.assertIn(result.returncode, status, result.stderr)
        self.assertLess(len(result.stdout), 2_000_000)
        page = os.path.join(self.work, 'page.html')
        with open(page, 'wb') as f:
            f.write(result.stdout)
        # HTML Tidy says nothing about a well-formed HTML5 page.
        tidy = subprocess.run(['tidy', '-q', '-e', page], capture_output=True, text=True, check=False)
        self.assertEqual((tidy.returncode, tidy.stderr), (0, ''), path)
        self.driver.get('file://' + page)
        self.assert_no_console_error(path)

    def assert_no_console_error(self, what):
        errors = [e['message'] for e in self.driver.get_log('browser') if e['level'] == 'SEVERE']
        self.assertEqual(errors, [], what)

    def rows(self):
        return self.driver.find_elements(By.CSS_SELECTOR, '#lines tr.ln')

    def marked(self, cls):
        return {int(o) for o in self.driver.execute_script(
            'return [...document.querySelectorAll("#dump .h i.%s")].map(e => e.dataset.o)' % cls)}

    def shown(self):
        """The offsets the dump shows."""
        return {int(o) for o in self.driver.execute_script(
            'return [...document.querySelectorAll("#dump .h i[data-o]")].map(e => e.dataset.o)')}

    def state(self):
        """The selected lines and the highlighted bytes, in one round trip."""
        selected, offsets = self.driver.execute_script(
            'return [[...document.querySelectorAll("#lines tr.ln")].flatMap((r, i) => r.classList.contains("sel") ? [i] : []),'
            ' [...document.querySelectorAll("#dump .h i.hl")].map(e => Number(e.dataset.o))]')
        return selected, set(offsets)

    def check_lines(self, events, size):
        """Clicks lines with spans: each highlights exactly its bytes."""
        rows = self.rows()
        self.assertEqual(len(rows), len(events))
        with_spans = [i for i, e in enumerate(events) if span_bytes(e.get('spans', []), size)]
        for i in with_spans[:LINES_PER_PAGE]:
            with self.subTest(line=i):
                rows[i].click()
                self.assertEqual(self.state(), ([i], span_bytes(events[i]['spans'], size)))
        return len(with_spans[:LINES_PER_PAGE])

    def check_bytes(self, events, size):
        """Clicks the first byte of lines' spans: each selects the line whose
        span is the smallest one holding it (the first of equals)."""
        offsets = sorted({e['spans'][0][0] for e in events if e.get('spans') and 0 <= e['spans'][0][0] < size})
        for offset in offsets[:LINES_PER_PAGE]:
            holders = [(length, j) for j, e in enumerate(events)
                       for o, length in e.get('spans', []) if o <= offset < o + length]
            expected = min(holders)[1]
            with self.subTest(offset=offset):
                self.driver.find_element(By.CSS_SELECTOR, '#dump .h i[data-o="%d"]' % offset).click()
                self.assertEqual(self.state()[0], [expected])
        return len(offsets[:LINES_PER_PAGE])

    def test_every_fixture_page_works_by_line_and_by_byte(self):
        fixtures = third_party_fixtures()
        self.assertGreater(len(fixtures), 20)
        lines = clicked = 0
        for path in fixtures:
            with self.subTest(fixture=os.path.basename(path)):
                size = os.path.getsize(path)
                events = events_of(path)
                self.open_page(path)
                self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, '#dump .row'))
                lines += self.check_lines(events, size)
                clicked += self.check_bytes(events, size)
                self.assert_no_console_error(path)
        # Spans are there to click at all.
        self.assertGreater(lines, 60)
        self.assertGreater(clicked, 60)

    def test_hovering_a_line_marks_its_bytes_and_leaving_clears_them(self):
        path = os.path.join(FIXTURES, 'bmp', 'netpbm-7x5-8.bmp')
        events = events_of(path)
        self.open_page(path)
        i = next(i for i, e in enumerate(events) if e.get('spans'))
        ActionChains(self.driver).move_to_element(self.rows()[i]).perform()
        self.assertEqual(self.marked('hv'), span_bytes(events[i]['spans'], os.path.getsize(path)))
        ActionChains(self.driver).move_to_element(self.driver.find_element(By.TAG_NAME, 'h1')).perform()
        self.assertEqual(self.marked('hv'), set())

    def test_a_long_unread_run_is_elided_with_its_size(self):
        # A BMP whose pixels (1 MiB, never read) follow a 54-byte header.
        pixels = 1 << 20
        header = b'BM' + struct.pack('<IHHI', 54 + pixels, 0, 0, 54) + \
            struct.pack('<IiiHHIIiiII', 40, 512, 512, 1, 32, 0, pixels, 0, 0, 0, 0)
        path = os.path.join(self.work, 'big.bmp')
        with open(path, 'wb') as f:
            f.write(header + bytes(pixels))
        self.open_page(path)
        gaps = [g.text for g in self.driver.find_elements(By.CSS_SELECTOR, '#dump .gap')]
        self.assertEqual(len(gaps), 1, gaps)
        self.assertRegex(gaps[0], r'^… 1,048,\d{3} bytes not read …$')


    # --- --check: the findings above the lines ---

    def finding_rows(self):
        return self.driver.find_elements(By.CSS_SELECTOR, '#findings li.fd')

    def finding_state(self):
        """The selected findings and lines and the highlighted bytes, in one round trip."""
        findings, lines, offsets, focused = self.driver.execute_script(
            'const sel = q => [...document.querySelectorAll(q)].flatMap((r, i) => r.classList.contains("sel") ? [i] : []);'
            'return [sel("#findings li.fd"), sel("#lines tr.ln"),'
            ' [...document.querySelectorAll("#dump .h i.hl")].map(e => Number(e.dataset.o)),'
            ' [...document.querySelectorAll("#findings li.fd")].indexOf(document.activeElement)]')
        return findings, lines, set(offsets), focused

    def status_text(self):
        return self.driver.find_element(By.ID, 'status').text

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, 'wb') as f:
            f.write(data)
        return path

    def fixture_bytes(self, folder, name):
        with open(os.path.join(FIXTURES, folder, name), 'rb') as f:
            return f.read()

    def damaged_fixtures(self):
        """Third-party files cut at half (broken) and with 97 bytes glued on (warnings)."""
        made = []
        for folder, name in (('bmp', 'netpbm-7x5-24.bmp'), ('gif', 'netpbm-7x5-87a.gif'),
                             ('tif', 'tiffcp-8x6-intel.tif'), ('jpg', 'cjpeg-8x8-baseline.jpg')):
            data = self.fixture_bytes(folder, name)
            made.append(self.write('cut-' + name, data[:len(data) // 2]))
            made.append(self.write('glued-' + name, data + b'\x01' * 97))
        return made

    def test_a_checked_page_says_the_verdict_and_every_finding_as_the_check_does(self):
        statuses = {'sound': 0, 'warnings': 3, 'broken': 1}
        verdicts = set()
        for path in self.damaged_fixtures() + [os.path.join(FIXTURES, 'img', 'netpbm-32767x2-cut-short.img'),
                                               os.path.join(FIXTURES, 'bmp', 'netpbm-7x5-24.bmp')]:
            with self.subTest(file=os.path.basename(path)):
                findings, verdict = check_of(path)
                verdicts.add(verdict)
                self.open_page(path, '--check', status=(statuses[verdict],))
                heading = self.driver.find_element(By.TAG_NAME, 'h1').text
                self.assertTrue(heading.endswith('Verdict: ' + verdict), heading)
                rows = self.finding_rows()
                self.assertEqual([r.get_attribute('textContent') for r in rows], [plain_line(f) for f in findings])
                # The severity is said in words, not by colour alone.
                self.assertEqual([r.find_element(By.CLASS_NAME, 'sev').text for r in rows],
                                 [f['severity'] for f in findings])
        self.assertEqual(verdicts, {'sound', 'warnings', 'broken'})

    def test_severities_have_colours_of_their_own(self):
        # One page for each severity: a GIF that holds no image (a note);
        # a BMP with bytes glued on (a warning) and one cut short (an error).
        bmp = self.fixture_bytes('bmp', 'netpbm-7x5-24.bmp')
        colours = {}
        for name, data, severity in (('empty.gif', b'GIF89a\x01\x00\x01\x00\x00\x00\x00\x3b', 'note'),
                                     ('glued.bmp', bmp + b'\x01' * 9, 'warning'),
                                     ('cut.bmp', bmp[:80], 'error')):
            path = self.write(name, data)
            self.assertIn(severity, [f['severity'] for f in check_of(path)[0]], name)
            self.open_page(path, '--check', status=(0, 1, 3))
            badge = self.driver.find_element(By.CSS_SELECTOR, '#findings li.fd.%s .sev' % severity)
            self.assertEqual(badge.text, severity)
            colours[severity] = (badge.value_of_css_property('background-color'), badge.value_of_css_property('color'))
        self.assertEqual(len(set(colours.values())), 3, colours)

    def test_clicking_a_finding_selects_its_bytes_and_a_line_takes_the_selection_back(self):
        for path in self.damaged_fixtures():
            with self.subTest(file=os.path.basename(path)):
                findings, verdict = check_of(path)
                size = os.path.getsize(path)
                self.open_page(path, '--check', status=(1, 3))
                shown = self.shown()
                rows = self.finding_rows()
                for i, finding in enumerate(findings[:LINES_PER_PAGE]):
                    rows[i].click()
                    expected = span_bytes(finding.get('spans', []), size)
                    selected, lines, offsets, _ = self.finding_state()
                    self.assertEqual((selected, lines, offsets), ([i], [], expected & shown), plain_line(finding))
                    # The first byte it names is in the dump, in view: not
                    # scrolled away, nor under the status bar.
                    if expected:
                        self.assertIn(min(expected), shown)
                        first = self.driver.find_element(By.CSS_SELECTOR, '#dump .h i[data-o="%d"]' % min(expected))
                        self.assertTrue(self.driver.execute_script(
                            'const r = arguments[0].getBoundingClientRect(), p = document.getElementById("bytes")'
                            '.getBoundingClientRect(), s = document.getElementById("status").getBoundingClientRect();'
                            'return r.top >= p.top && r.bottom <= s.top;', first))
                # A line clicked afterwards is the selection, alone.
                events = events_of(path)
                line = next(i for i, e in enumerate(events) if span_bytes(e.get('spans', []), size))
                self.rows()[line].click()
                self.assertEqual(self.finding_state()[:3], ([], [line], span_bytes(events[line]['spans'], size)))
                self.assert_no_console_error(path)

    def test_enter_and_arrows_on_a_focused_finding_select_it(self):
        path = self.write('two.bmp', self.fixture_bytes('bmp', 'netpbm-7x5-24.bmp')[:100])
        findings, _ = check_of(path)
        self.assertGreaterEqual(len(findings), 1)
        size = os.path.getsize(path)
        self.open_page(path, '--check', status=(1,))
        # Tab from the start of the page reaches the first finding.
        ActionChains(self.driver).send_keys(Keys.TAB).perform()
        self.assertEqual(self.finding_state()[3], 0)
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertEqual(self.finding_state()[:3], ([0], [], span_bytes(findings[0].get('spans', []), size) & self.shown()))
        if len(findings) > 1:
            self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
            selected, _, offsets, focused = self.finding_state()
            self.assertEqual((selected, focused), ([1], 1))
            self.driver.switch_to.active_element.send_keys(Keys.ARROW_UP)
            self.assertEqual(self.finding_state()[0], [0])

    def test_a_finding_past_the_end_selects_what_exists_and_says_the_rest_is_missing(self):
        cases = (
            # A GEM IMG picture of two lines, cut in its first: 5 of 8 bytes there.
            (os.path.join(FIXTURES, 'img', 'netpbm-32767x2-cut-short.img'), 'in the file, the last {lack} missing'),
            # A GIF that ends where its colour table should begin: none there.
            (self.write('no-table.gif', b'GIF89a' + struct.pack('<HHBBB', 7, 5, 0xF7, 0, 0)),
             'all past the end of the file: missing'),
        )
        for path, says in cases:
            with self.subTest(file=os.path.basename(path)):
                findings, _ = check_of(path)
                size = os.path.getsize(path)
                truncated = next(i for i, f in enumerate(findings) if f['id'] == 'truncated')
                offset, length = findings[truncated]['spans'][0]
                lack = offset + length - max(offset, size)
                self.assertGreater(lack, 0)
                self.open_page(path, '--check', status=(1,))
                self.finding_rows()[truncated].click()
                self.assertEqual(self.finding_state()[2], set(range(offset, size)))
                missing = self.driver.find_element(By.CSS_SELECTOR, '#dump .missing')
                self.assertEqual(missing.text, '… %s expected past the end of the file: missing …'
                                 % ('1 byte' if lack == 1 else '{:,} bytes'.format(lack)))
                self.assertIn(says.format(lack='{:,}'.format(lack)), self.status_text())
                self.assert_no_console_error(path)

    def test_structures_the_check_reaches_name_their_bytes_on_the_page(self):
        path = os.path.join(FIXTURES, 'bmp', 'netpbm-7x5-24.bmp')
        for options, named in ((('--check',), True), (('--check', '--map'), True), ((), False)):
            with self.subTest(options=options):
                self.open_page(path, *options, status=(0,))
                byte = self.driver.find_element(By.CSS_SELECTOR, '#dump .h i[data-o="%d"]' % (os.path.getsize(path) - 1))
                ActionChains(self.driver).move_to_element(byte).perform()
                self.assertEqual('(Pixel array)' in self.status_text(), named, self.status_text())

    def test_text_from_the_file_in_a_finding_stays_text(self):
        # An IFF FORM whose type, said in a finding, is markup.
        path = self.write('markup.iff', b'FORM' + struct.pack('>I', 4) + b'<b>!')
        findings, _ = check_of(path)
        self.assertTrue(any('<b>!' in f['message'] for f in findings), findings)
        self.open_page(path, '--check', status=(0, 1, 3))
        self.assertEqual([r.get_attribute('textContent') for r in self.finding_rows()], [plain_line(f) for f in findings])
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '#findings b'), [])


if __name__ == '__main__':
    INFO, FIXTURES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
