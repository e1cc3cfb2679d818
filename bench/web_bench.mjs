// The browser's figures for docs/performance.md (`make bench-web`): headless
// Chromium runs the site (index.html), the page's test build (test.html) and
// its floor loop (floor.html, bench/web_floor.cpp), with bench/web_bench.cpp's
// timings, and measures
//   1. one SDL_GetTicks, which reads performance.now() through JavaScript;
//   2. the whole paint against its floor (43,200 tick reads, 76,800 stores);
//   3. frames per second of the program and of the floor loop, with SDL's
//      opengles2 renderer over WebGL (SwiftShader here) and its software one;
//   4. the site: each file's bytes as sent plain, gzipped and in brotli, the
//      requests a first visit makes and the time to its first frame, here and
//      on Chromium's emulated Fast 4G and Slow 4G;
//   5. frames per second in Firefox ESR: headless, where it has no WebGL, and
//      on a virtual X server (Xvfb, where installed), where it has WebGL on llvmpipe.
// Frame-rate limits are lifted (Chromium's switches, Firefox's layout.frame_rate
// of 0) so that frames are not held to 60 a second. Every line carries the load
// average at its end.
//   node bench/web_bench.mjs [BUILD_DIR]      (default build-wasm)
// The figures also go to BUILD_DIR/results/web-figures.txt, which bench/run.sh
// adds to the plot.
//   BENCH_REPETITIONS=n (default 5), BENCH_SECONDS=s a frame count (default 4)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PredefinedNetworkConditions } from 'puppeteer-core';
import { launchChromium, launchFirefox } from '../tools/run/browsers.mjs';
import { serve } from '../tools/run/serve-web.mjs';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
const reps = Number(process.env.BENCH_REPETITIONS ?? 5);
const seconds = Number(process.env.BENCH_SECONDS ?? 4);
const median = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const load = () => `(load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')})`;

const server = await serve([['/', build]]);
const browser = await launchChromium(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
const origin = `http://127.0.0.1:${server.address().port}`;

async function open(query = '', name = 'test.html', within = browser) {
    const page = await within.newPage();
    await page.goto(`${origin}/${name}${query}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module?.calledRun && Module._quorvaneTestFrames() > 3, { timeout: 60000 });
    return page;
}

console.log(`bench-web: ${await browser.version()}, ${os.cpus()[0].model}, ${os.cpus().length} cores ${load()}`);

// 1 and 2, with the frame loop paused so that it takes no turns in between.
const page = await open();
await page.evaluate(() => Module._quorvaneTestPause(1));
const figures = [];
const ticks = [], paint = [], floor = [], ratio = [];
for (let r = 0; r < reps; ++r) {
    ticks.push(await page.evaluate(() => Module._quorvaneBenchTicks(2000000)));
    const [p, f] = await page.evaluate(() => [Module._quorvaneBenchPaint(100), Module._quorvaneBenchFloor(100)]);
    paint.push(p);
    floor.push(f);
    ratio.push(p / f);
}
await page.close();
figures.push(['web_ticks_ns', median(ticks)], ['web_paint_us', median(paint)], ['web_floor_us', median(floor)],
             ['web_paint_over_floor', median(ratio)]);
console.log(`SDL_GetTicks: ${median(ticks).toFixed(0)} ns a call (runs: ${ticks.map((t) => t.toFixed(0)).join(', ')}) ${load()}`);
console.log(`whole paint ${median(paint).toFixed(0)} us, floor ${median(floor).toFixed(0)} us a frame: ` +
            `paint / floor ${median(ratio).toFixed(2)} ${load()}`);

// 3. The program and its floor loop back to back in each round, like bench/run.sh.
async function fps(query, floorLoop, within = browser) {
    const p = await open(query, floorLoop ? 'floor.html' : 'test.html', within);
    const renderer = await p.evaluate((at = Module._quorvaneTestRenderer()) =>
        new TextDecoder().decode(Module.HEAPU8.subarray(at, Module.HEAPU8.indexOf(0, at))));
    await new Promise((r) => setTimeout(r, 500));
    const start = await p.evaluate(() => [Module._quorvaneTestFrames(), performance.now()]);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const end = await p.evaluate(() => [Module._quorvaneTestFrames(), performance.now()]);
    await p.close();
    return { renderer, fps: ((end[0] - start[0]) * 1000) / (end[1] - start[1]) };
}
for (const query of ['', '?SDL_RENDER_DRIVER=software']) {
    const program = [], floorLoop = [], ratios = [];
    let renderer;
    for (let r = 0; r < reps; ++r) {
        const a = await fps(query, false), b = await fps(query, true);
        renderer = a.renderer;
        program.push(a.fps);
        floorLoop.push(b.fps);
        ratios.push(a.fps / b.fps);
    }
    figures.push([`web_fps_${renderer}_program`, median(program)], [`web_fps_${renderer}_floor`, median(floorLoop)],
                 [`web_ratio_${renderer}`, median(ratios)]);
    console.log(`${renderer}: program ${median(program).toFixed(1)} fps, floor loop ${median(floorLoop).toFixed(1)} fps, ` +
                `program / floor loop ${median(ratios).toFixed(2)} ${load()}`);
}

// 4. The site as a first visit takes it: every request, and the time from the
// start of the navigation to the first frame, which the page marks by taking
// down its "Starting…" notice.
console.log('site files: bytes plain, gzip, brotli');
for (const file of ['index.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.data']) {
    const [plain, gzip, brotli] = ['', '.gz', '.br'].map((s) => fs.statSync(path.join(build, file + s)).size);
    figures.push([`web_bytes_${file}`, plain], [`web_gzip_${file}`, gzip], [`web_brotli_${file}`, brotli]);
    console.log(`  ${file}: ${plain}, ${gzip}, ${brotli}`);
}
async function firstVisit(within, network) {
    const p = await within.newPage();
    await p.setCacheEnabled(false);
    if (network)
        await p.emulateNetworkConditions(PredefinedNetworkConditions[network]);
    await p.evaluateOnNewDocument(() => {
        addEventListener('DOMContentLoaded', () => {
            const notice = document.getElementById('notice-text');
            new MutationObserver(() => {
                if (!/Loading|Starting/.test(notice.textContent))
                    window.firstFrame ??= performance.now();
            }).observe(notice, { childList: true, characterData: true, subtree: true });
        });
    });
    const requests = [];
    let bytes = 0;
    // Those that reach the server: Firefox reports the page's data: icon as a request too.
    p.on('request', (r) => r.url().startsWith(origin) && requests.push(new URL(r.url()).pathname));
    p.on('response', (r) => (bytes += Number(r.headers()['content-length'] ?? 0)));
    await p.goto(`${origin}/`, { waitUntil: 'load', timeout: 120000 });
    const first = await p.waitForFunction(() => window.firstFrame, { timeout: 120000 }).then((h) => h.jsonValue());
    await p.close();
    return { requests, bytes, first };
}
async function visits(within, name, network) {
    const runs = [];
    for (let r = 0; r < (network ? Math.min(reps, 3) : reps); ++r)
        runs.push(await firstVisit(within, network));
    const first = median(runs.map((v) => v.first));
    figures.push([`web_first_frame_ms_${name}`, first], [`web_requests_${name}`, runs[0].requests.length],
                 [`web_bytes_sent_${name}`, runs[0].bytes]);
    console.log(`first visit, ${name}: ${runs[0].requests.length} requests (${runs[0].requests.join(' ')}), ` +
                `${runs[0].bytes} bytes sent, first frame after ` +
                `${first.toFixed(0)} ms (runs: ${runs.map((v) => v.first.toFixed(0)).join(', ')}) ${load()}`);
}
await visits(browser, 'chromium_local');
await visits(browser, 'chromium_fast_4g', 'Fast 4G');
await visits(browser, 'chromium_slow_4g', 'Slow 4G');
await browser.close();

// 5. Firefox, headless and then, where Xvfb is, with a window on a virtual display.
async function firefox(display) {
    const within = await launchFirefox({
        headless: !display,
        env: display ? { ...process.env, DISPLAY: display } : process.env,
        prefs: { 'layout.frame_rate': 0, 'privacy.reduceTimerPrecision': false },
    });
    console.log(`${await within.version()}, ${display ? `on Xvfb ${display}` : 'headless'} ${load()}`);
    const probe = await within.newPage();
    const webgl = await probe.evaluate(() => !!document.createElement('canvas').getContext('webgl'));
    await probe.close();
    for (const query of webgl ? ['', '?SDL_RENDER_DRIVER=software'] : ['']) {
        const runs = [];
        let renderer;
        for (let r = 0; r < reps; ++r) {
            const a = await fps(query, false, within);
            renderer = a.renderer;
            runs.push(a.fps);
        }
        figures.push([`web_fps_firefox_${display ? 'xvfb' : 'headless'}_${renderer}`, median(runs)]);
        console.log(`  ${renderer}: program ${median(runs).toFixed(1)} fps (runs: ${runs.map((f) => f.toFixed(1)).join(', ')}) ${load()}`);
    }
    if (!display)
        await visits(within, 'firefox_local');
    await within.close();
}
await firefox(null);
if (fs.existsSync('/usr/bin/Xvfb')) {
    // Xvfb picks a free display and writes its number to file descriptor 3 once it takes clients.
    const x = spawn('/usr/bin/Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1200x24', '-nolisten', 'tcp'],
                    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const display = await new Promise((resolve, reject) => {
        x.stdio[3].once('data', (d) => resolve(`:${String(d).trim()}`));
        x.once('exit', () => reject(new Error('Xvfb did not start')));
    });
    try {
        await firefox(display);
    } finally {
        x.kill();
    }
}

fs.mkdirSync(path.join(build, 'results'), { recursive: true });
fs.writeFileSync(path.join(build, 'results/web-figures.txt'), figures.map(([k, v]) => `${k} ${v}\n`).join(''));
console.log(`bench-web: figures in ${path.join(build, 'results/web-figures.txt')}`);
server.close();
