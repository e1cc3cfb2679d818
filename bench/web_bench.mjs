// The browser's figures for docs/performance.md (`make bench-web`): headless
// Chromium runs the page's test build (test.html) and its floor loop
// (floor.html, bench/web_floor.cpp), with bench/web_bench.cpp's timings, and
// measures
//   1. one SDL_GetTicks, which reads performance.now() through JavaScript;
//   2. the whole paint against its floor (43,200 tick reads, 76,800 stores);
//   3. frames per second of the program and of the floor loop, with SDL's
//      opengles2 renderer over WebGL (SwiftShader here) and its software one.
// Chromium's frame-rate limit is lifted so that frames are not held to 60 a second.
//   node bench/web_bench.mjs [BUILD_DIR]      (default build-wasm)
// The figures also go to BUILD_DIR/results/web-figures.txt, which bench/run.sh
// adds to the plot.
//   BENCH_REPETITIONS=n (default 5), BENCH_SECONDS=s a frame count (default 4)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../tools/run/serve-web.mjs';

const build = path.resolve(process.argv[2] ?? 'build-wasm');
const reps = Number(process.env.BENCH_REPETITIONS ?? 5);
const seconds = Number(process.env.BENCH_SECONDS ?? 4);
const median = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const server = await serve([['/', build]]);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-bench-'));
const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-frame-rate-limit', '--disable-gpu-vsync', `--user-data-dir=${profile}`],
    defaultViewport: { width: 1320, height: 1100 },
});
const origin = `http://127.0.0.1:${server.address().port}`;

async function open(query = '', name = 'test.html') {
    const page = await browser.newPage();
    await page.goto(`${origin}/${name}${query}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module?.calledRun && Module._quorvaneTestFrames() > 3, { timeout: 30000 });
    return page;
}

console.log(`bench-web: ${await browser.version()}, ${os.cpus()[0].model}, ${os.cpus().length} cores, ` +
            `load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);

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
console.log(`SDL_GetTicks: ${median(ticks).toFixed(0)} ns a call (runs: ${ticks.map((t) => t.toFixed(0)).join(', ')})`);
console.log(`whole paint ${median(paint).toFixed(0)} us, floor ${median(floor).toFixed(0)} us a frame: ` +
            `paint / floor ${median(ratio).toFixed(2)}`);

// 3. The program and its floor loop back to back in each round, like bench/run.sh.
async function fps(query, floorLoop) {
    const p = await open(query, floorLoop ? 'floor.html' : 'test.html');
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
                `program / floor loop ${median(ratios).toFixed(2)}`);
}

fs.mkdirSync(path.join(build, 'results'), { recursive: true });
fs.writeFileSync(path.join(build, 'results/web-figures.txt'), figures.map(([k, v]) => `${k} ${v}\n`).join(''));
console.log(`bench-web: figures in ${path.join(build, 'results/web-figures.txt')}`);
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
