// The browser build's settings side by side (bench/web_sizes.sh builds them):
// each one's bytes, and what its paint costs against the first one's.
//   node bench/web_sizes.mjs DIR...        (each a WebAssembly build folder)
// Bytes: quorvane.wasm, quorvane.js and the whole site (index.html, quorvane.js,
// quorvane.wasm, quorvane.data), plain, gzipped and in brotli, as the build
// leaves them beside each file.
// The paint: every setting's test page open in one headless Chromium with its
// frame loop paused; in each round every page in turn, the order turned by one
// each round, times (bench/web_bench.cpp)
//   - 10 whole paints and 10 floors, as bench/web_bench.mjs does;
//   - 50 paints with the tick counter held (tests/web/hooks.cpp): the painters'
//     own work, without the 43,200 reads of the page's clock that are most of
//     a whole paint and that no setting changes, since they are calls out to
//     JavaScript; that is where a setting shows;
//   - 200,000 calls of SDL's own SDL_GetTicks, whose WebAssembly side each
//     setting compiles too.
// Each setting's figures are divided by the first setting's of the same round,
// so that the load's drift from round to round falls out, and the median of
// those quotients is given with its middle half. On a shared machine the whole
// paint's quotients spread by a third either way, far wider than the 2 % a
// setting may cost, so what a setting costs the whole paint is reckoned from the
// steadier part: the change in the paint with the clock held, over the first
// setting's whole paint (the tick read's own quotient is given beside it, to
// show that the setting leaves the read alone). A setting whose WebAssembly has the same bytes as an
// earlier one's paints as that one does and is not timed again.
//   BENCH_REPETITIONS=n rounds (default 40)
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from '../tools/run/browsers.mjs';
import { serve } from '../tools/run/serve-web.mjs';

const dirs = process.argv.slice(2).map((d) => path.resolve(d));
if (dirs.length === 0) {
    console.error('web_sizes: name the build folders to compare');
    process.exit(2);
}
const rounds = Number(process.env.BENCH_REPETITIONS ?? 40);
const runs = 10;
const names = dirs.map((d) => path.basename(d));
const median = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const load = () => `load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`;
const pad = (s, n) => String(s).padStart(n);

const siteFiles = ['index.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.data'];
const bytes = (dir, files, suffix) => files.reduce((sum, f) => sum + fs.statSync(path.join(dir, f + suffix)).size, 0);
console.log(`web-sizes: bytes plain / gzip / brotli (${load()})`);
console.log(`${'setting'.padEnd(16)} ${pad('quorvane.wasm', 26)} ${pad('quorvane.js', 24)} ${pad('whole site', 26)}`);
const hashes = dirs.map((d) => crypto.createHash('sha256').update(fs.readFileSync(path.join(d, 'quorvane.wasm'))).digest('hex'));
for (const [i, dir] of dirs.entries()) {
    const cell = (files) => ['', '.gz', '.br'].map((s) => bytes(dir, files, s)).join(' / ');
    console.log(`${names[i].padEnd(16)} ${pad(cell(['quorvane.wasm']), 26)} ${pad(cell(['quorvane.js']), 24)} ` +
                `${pad(cell(siteFiles), 26)}` +
                (hashes.indexOf(hashes[i]) < i ? `  (the WebAssembly of ${names[hashes.indexOf(hashes[i])]})` : ''));
}
const timed = [...dirs.keys()].filter((i) => hashes.indexOf(hashes[i]) === i);

const server = await serve(timed.map((i) => [`/${i}/`, dirs[i]]));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium();
try {
    const pages = [];
    for (const i of timed) {
        const page = await browser.newPage();
        await page.goto(`${origin}/${i}/test.html`, { waitUntil: 'load' });
        await page.waitForFunction(() => window.Module?.calledRun && Module._quorvaneTestFrames() > 3, { timeout: 60000 });
        await page.evaluate(() => Module._quorvaneTestPause(1));
        pages[i] = page;
    }
    console.log(`web-sizes: ${await browser.version()}, ${rounds} rounds of ${runs} paints and ${runs} floors a page ` +
                `(${load()})`);
    const paint = dirs.map(() => []), floor = dirs.map(() => []), held = dirs.map(() => []), ticks = dirs.map(() => []);
    for (let r = 0; r < rounds; ++r) {
        for (let k = 0; k < timed.length; ++k) {
            const i = timed[(k + r) % timed.length];
            await pages[i].bringToFront();
            const [p, f, h, t] = await pages[i].evaluate((n) => {
                const whole = [Module._quorvaneBenchPaint(n), Module._quorvaneBenchFloor(n)];
                Module._quorvaneTestHold(123456);
                const still = Module._quorvaneBenchPaint(5 * n);
                Module._quorvaneTestHold(-1);
                return [...whole, still, Module._quorvaneBenchTicks(200000)];
            }, runs);
            paint[i].push(p);
            floor[i].push(f);
            held[i].push(h);
            ticks[i].push(t);
        }
    }
    const first = timed[0];
    const quartiles = (v) => {
        const s = [...v].sort((a, b) => a - b);
        return `${s[Math.floor((s.length - 1) / 4)].toFixed(3)}-${s[Math.ceil(((s.length - 1) * 3) / 4)].toFixed(3)}`;
    };
    const against = (v, i) => v[i].map((x, r) => x / v[first][r]);
    console.log(`${'setting'.padEnd(16)} ${pad('paint, us', 10)} ${pad('/ first', 8)} ${pad('middle half', 12)} ` +
                `${pad('floor / first', 14)} ${pad('clock held, us', 15)} ${pad('/ first', 8)} ${pad('middle half', 12)} ` +
                `${pad('tick, ns', 9)} ${pad('/ first', 8)} ${pad('cost to the paint', 18)}`);
    for (const i of timed) {
        const heldUs = median(held[i]), tickNs = median(ticks[i]);
        const cost = (heldUs - median(held[first])) / median(paint[first]);
        console.log(`${names[i].padEnd(16)} ${pad(median(paint[i]).toFixed(0), 10)} ${pad(median(against(paint, i)).toFixed(3), 8)} ` +
                    `${pad(quartiles(against(paint, i)), 12)} ${pad(median(against(floor, i)).toFixed(3), 14)} ` +
                    `${pad(heldUs.toFixed(1), 15)} ${pad(median(against(held, i)).toFixed(3), 8)} ` +
                    `${pad(quartiles(against(held, i)), 12)} ${pad(tickNs.toFixed(1), 9)} ` +
                    `${pad(median(against(ticks, i)).toFixed(3), 8)} ${pad(`${(100 * cost).toFixed(2)} %`, 18)}`);
    }
    console.log(`web-sizes: done (${load()})`);
} finally {
    await browser.close();
    server.close();
}
