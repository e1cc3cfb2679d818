// Debian's browsers as the tests and benchmarks launch them through puppeteer-core:
// Chromium over the DevTools protocol, Firefox ESR over WebDriver BiDi. CHROMIUM
// and FIREFOX name other binaries.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const viewport = { width: 1320, height: 1100 };

// Headless Chromium in a profile of its own under TMPDIR, removed on close (or
// when it does not start). This machine's
// network is closed, so everything that would reach out at start is switched
// off; WebGL without a GPU is SwiftShader, which Chromium now wants asked for.
export async function launchChromium(extraArgs = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               `--user-data-dir=${profile}`, ...extraArgs],
        defaultViewport: viewport,
    }).catch((e) => {
        fs.rmSync(profile, { recursive: true, force: true });
        throw e;
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

// Firefox ESR; `prefs` are set at launch (reduced motion, for one, is taken only
// as a preference, where Chromium emulates it a page at a time).
export function launchFirefox({ headless = true, prefs = {}, env } = {}) {
    return puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        headless,
        defaultViewport: viewport,
        extraPrefsFirefox: prefs,
        ...(env ? { env } : {}),
    });
}
