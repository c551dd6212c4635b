'use strict';
// Timings of the browser build in headless chromium at a phone's viewport (2340x1080 device
// pixels), not a test: page load to the phone menu, the Start tap to the level's first frame
// (medians of 5, with cold storage and warm), and frames per second (requestAnimationFrame
// count) around the busiest moment of Example_Scene3's scripted win.
// usage: node web/measure_web.js SITE_DIR SCRIPTS_DIR [ROUNDS] [start-up]
//   (ROUNDS 0: the frame rate alone; start-up: the timings alone)
const fs = require('fs');
const path = require('path');
const { serve, Browser, tempProfile } = require('./cdp.js');

const [site, scripts, roundsArg, only] = process.argv.slice(2);
const rounds = Number(roundsArg || 5);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const sceneTime = (name) => `((window.gwScenes || []).find((s) => s.name === "${name}") || {}).t`;

// Where the phone menu's Start is: the first place the scripted start from the menu touches.
let startAt = null;

// One start: load the page, wait for the menu, tap Start, wait for the level's first frame.
async function once(b, url) {
  await b.page('Page.navigate', { url });
  const menu = await b.until(sceneTime('MainMenuPhone'), 60000, 'the menu');
  await new Promise((r) => setTimeout(r, 1000));  // the menu's fade-in
  const [fx, fy] = (await b.eval(`UTF8ToString(Module._gatewarden_world_to_view(${startAt[0]}, ${startAt[1]}))`))
    .split(' ').map(Number);
  const x = fx * b.viewport.width, y = fy * b.viewport.height;
  await b.touch('touchStart', x, y);
  await new Promise((r) => setTimeout(r, 50));
  const tap = await b.eval('performance.now()');
  await b.touch('touchEnd', x, y);
  const level = await b.until(sceneTime('Phone_Example_Scene'), 60000, 'the level');
  const first = await b.eval('window.gwScenes.find((s) => s.name === "Phone_Example_Scene").frameMs');
  return { menu, level: level - tap, first };
}

async function main() {
  startAt = fs.readFileSync(path.join(scripts, 'phone_from_start.jsonl'), 'utf8').split('\n')
    .filter((l) => l.trim() && !l.startsWith('#')).map((l) => JSON.parse(l)).find((e) => e.pointer === 'move').world;
  const srv = await serve(site);
  const url = srv.url + 'index.html';
  const cold = [], warm = [];
  for (let i = 0; i < rounds; ++i) {
    const profile = tempProfile('cold');
    const b = await Browser.launch(profile);
    await b.phone(780, 360, 3);
    cold.push(await once(b, url));
    // Warm: the same storage (HTTP cache, the saved per-user folder with the sprite cache).
    await b.until('Module.gwSyncIdle()', 20000, 'the folder saved');
    await new Promise((r) => setTimeout(r, 3000));  // let the sprite cache's writes settle
    await b.until('Module.gwSyncIdle()', 20000, 'the folder saved');
    warm.push(await once(b, url));
    await b.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const show = (what, xs, key) => console.log(`${what}: median ${median(xs.map((r) => r[key])).toFixed(0)} ms ` +
                                               `(${xs.map((r) => r[key].toFixed(0)).join(', ')})`);
  if (rounds > 0) {
  show('page load to the phone menu, cold', cold, 'menu');
  show('page load to the phone menu, warm', warm, 'menu');
  show('Start tap to the level\'s first frame, cold', cold, 'level');
  show('Start tap to the level\'s first frame, warm', warm, 'level');
  show('the level\'s first frame alone, cold', cold, 'first');
  show('the level\'s first frame alone, warm', warm, 'first');
  }

  if (only === 'start-up') { srv.close(); return; }
  // Frames per second in Example_Scene3's busiest stretch (frames 6000-6200 of its scripted win).
  const profile = tempProfile('fps');
  const b = await Browser.launch(profile);
  await b.phone(780, 360, 3);
  const script = fs.readFileSync(path.join(scripts, 'example_scene3_won.jsonl'), 'utf8');
  await b.page('Page.addScriptToEvaluateOnNewDocument',
                { source: `window.gwExtraFiles = {"/tmp/s3.jsonl": ${JSON.stringify(script)}};` });
  await b.page('Page.navigate', { url: url + '?platform=desktop&scene=Example_Scene3&dt=0.02&input=/tmp/s3.jsonl' });
  // The run is drawn frame by frame at the browser's pace: reaching frame 6000 takes minutes.
  const reached = Date.now();
  try {
    await b.until(`typeof Module !== "undefined" && Module.calledRun && Module._gatewarden_frame() >= 6000`,
                  3600000, 'frame 6000');
  } catch (e) {
    const at = await b.eval('typeof Module !== "undefined" && Module.calledRun ? Module._gatewarden_frame() : -1');
    throw new Error(`${e.message} (at frame ${at}, exit status ${await b.eval('String(window.gwExitStatus)')})`);
  }
  console.log(`Example_Scene3 frames 0-6000 took ${((Date.now() - reached) / 1000).toFixed(0)} s ` +
              `(${(6000000 / (Date.now() - reached)).toFixed(1)} game frames/s on average)`);
  const r = await b.eval(`new Promise((done) => {
    const f0 = Module._gatewarden_frame(), t0 = performance.now(); let raf = 0;
    const tick = () => { raf++; if (performance.now() - t0 < 3000) requestAnimationFrame(tick);
      else done({ raf, frames: Module._gatewarden_frame() - f0, ms: performance.now() - t0 }); };
    requestAnimationFrame(tick); })`);
  console.log(`Example_Scene3 frames ${6000}-${6000 + r.frames}: ${(1000 * r.raf / r.ms).toFixed(1)} requestAnimationFrame/s, ` +
              `${(1000 * r.frames / r.ms).toFixed(1)} game frames/s`);
  await b.close();
  fs.rmSync(profile, { recursive: true, force: true });
  srv.close();
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
