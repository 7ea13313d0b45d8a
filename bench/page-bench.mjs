// What the page's measurements share (bench/web.mjs, bench/editor.mjs): their options,
// percentiles, and the game page's key to canvas: from the key event to the canvas drawn with
// its effect, at the menu with Down and Up in turn.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { afterInput, openPage, settled } = await import(join(here, '..', 'web', 'tests', 'harness.mjs'));
export const sleep = (t) => new Promise((r) => setTimeout(r, t));
export const ms = (v) => v.toFixed(2).padStart(8);

// The value after `name` on the command line, as a number; `value` without it.
export function numberOption(name, value) {
  const args = process.argv.slice(2);
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : value;
}

export function pct(values, p) {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return NaN;
  const k = ((v.length - 1) * p) / 100;
  const lo = Math.floor(k);
  const hi = Math.min(lo + 1, v.length - 1);
  return v[lo] + (v[hi] - v[lo]) * (k - lo);
}

// { drawn: the milliseconds of each of `keys` keys }
export async function keyToCanvas(site, keys) {
  const { ctx, page } = await openPage(site);
  await page.evaluate(() => {
    const p = window.milimProbe;
    p.keyAt = [];
    p.drawnAt = [];
    window.addEventListener('keydown', (e) => p.keyAt.push(e.timeStamp), true);
    const present = p.onPresent.bind(p);
    p.onPresent = () => {
      present();
      p.drawnAt.push(performance.now());
    };
  });
  await page.keyboard.press('Space');
  await settled(page);
  await afterInput(page, () => page.keyboard.press('Space'));
  await afterInput(page, () => page.keyboard.press('Space'));
  for (let i = 0; i < keys; i++) {
    await afterInput(page, () => page.keyboard.press(i % 2 === 0 ? 'ArrowDown' : 'ArrowUp'));
    await sleep(50);
  }
  await sleep(200);
  const { keyAt, drawnAt } = await page.evaluate(() => {
    const p = window.milimProbe;
    return { keyAt: p.keyAt, drawnAt: p.drawnAt };
  });
  await ctx.close();
  const last = keyAt.slice(-keys);
  const drawn = [];
  for (const k of last) {
    const d = drawnAt.find((t) => t >= k);
    if (d !== undefined) drawn.push(d - k);
  }
  return { drawn };
}

