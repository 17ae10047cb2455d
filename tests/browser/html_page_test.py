#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""quorvane-info --html pages used in headless Chromium as a person would:
click a line and see its bytes, click a byte and find its line. The lines'
spans come from quorvane-info --json, not from the page under test.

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

    def open_page(self, path):
        """Writes the page of `path`, opens it and fails on any console error."""
        result = subprocess.run([INFO, '--html', path], capture_output=True, check=False)
        self.assertIn(result.returncode, (0, 1), result.stderr)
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


if __name__ == '__main__':
    INFO, FIXTURES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
