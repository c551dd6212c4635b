'use strict';
// The browser build in Debian's headless chromium, driven over the DevTools protocol at a phone's
// viewport (2340x1080 device pixels) with touch emulation:
//   1. from the phone menu through the phone level to a win, by touch only (the taps of
//      tests/scripts/phone_from_start.jsonl, sent as touches at the frames the script names);
//   2. after a reload the second level is still unlocked (the per-user folder was saved), and the
//      encyclopedia (tapped), the upgrades and level 6 open without an error;
//   3. a bad input script and a bad data folder end with the game's message, not a broken page.
// usage: node web/test_web.js SITE_DIR SCRIPTS_DIR OUT_DIR   (screenshots go to OUT_DIR)
const fs = require('fs');
const path = require('path');
const { serve, Browser, tempProfile } = require('./cdp.js');

const [site, scripts, out] = process.argv.slice(2);
if (!site || !scripts || !out) {
  console.error('usage: node web/test_web.js SITE_DIR SCRIPTS_DIR OUT_DIR');
  process.exit(64);
}
fs.mkdirSync(out, { recursive: true });
let failed = 0, passed = 0;
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (ok) passed++; else failed++;
}

const dumpExpr = 'JSON.parse(UTF8ToString(Module._gatewarden_dump()) || "null")';
function objectAt(dump, p) { return dump && dump.objects.find((o) => o.path === p); }
function component(dump, p, type) {
  const o = objectAt(dump, p);
  return o && o.components.find((c) => c.type === type);
}
function text(dump, p) { const t = component(dump, p, 'Text'); return t ? t.text : ''; }

// The script's taps: a press at the position of the last move, and its release.
function taps(file) {
  const events = [];
  let at = null;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    const e = JSON.parse(line);
    if (e.pointer === 'move') at = e.world;
    else if (e.pointer === 'down' || e.pointer === 'up') events.push({ frame: e.frame, type: e.pointer, world: at });
    else throw new Error(file + ': only pointer lines can be sent as touches: ' + line);
  }
  return events;
}

async function waitFrame(b, n) {
  await b.eval(`new Promise((r) => { const f = () => Module._gatewarden_frame() >= ${n} ? r(true) : requestAnimationFrame(f); f(); })`);
}

async function tapAt(b, type, world) {
  const [fx, fy] = (await b.eval(`UTF8ToString(Module._gatewarden_world_to_view(${world[0]}, ${world[1]}))`))
    .split(' ').map(Number);
  const x = fx * b.viewport.width, y = fy * b.viewport.height;
  await b.touch(type === 'down' ? 'touchStart' : 'touchEnd', x, y);
}

async function main() {
  const started = Date.now();
  const srv = await serve(site);
  const profile = tempProfile('test');
  let b = await Browser.launch(profile);
  try {
    await b.phone(780, 360, 3);
    // 1. From the phone menu to a won level, by touch.
    await b.page('Page.navigate', { url: srv.url + 'index.html?dt=0.02' });
    await b.until('(window.gwScenes || []).some((s) => s.name === "MainMenuPhone")', 60000, 'the phone menu');
    check(await b.eval('document.getElementById("canvas").width === 2340 && document.getElementById("canvas").height === 1080'),
          'the canvas has the phone\'s 2340x1080 pixels');
    check(await b.eval('document.documentElement.scrollWidth <= innerWidth && document.documentElement.scrollHeight <= innerHeight'),
          'no scroll bars');
    const fresh = await b.eval(dumpExpr);
    check(fresh.scene === 'MainMenuPhone' && component(fresh, 'Level2', 'Level_Card')?.unlocked === false,
          'fresh storage: the phone menu with level 2 locked');
    for (const t of taps(path.join(scripts, 'phone_from_start.jsonl'))) {
      await waitFrame(b, t.frame);
      await tapAt(b, t.type, t.world);
      if (t.frame === 1615 && t.type === 'up') {
        await waitFrame(b, 1700);
        const mid = await b.eval(dumpExpr);
        check(mid.scene === 'Phone_Example_Scene' && text(mid, 'HUD/Waves') === '3/5' &&
              mid.objects.filter((o) => o.name === 'MT0').length === 1,
              'mid-level: the phone level, wave 3/5, the mage tower stands (' + mid.scene + ', ' + text(mid, 'HUD/Waves') + ')');
        await b.screenshot(path.join(out, 'web_phone_level.png'));
      }
    }
    // The scripted run is won by frame 5600; the panel has faded in by then.
    await waitFrame(b, 5600);
    const end = await b.eval(dumpExpr);
    check(objectAt(end, 'UI_Exit/Victory')?.active === true && objectAt(end, 'UI_Exit/Defeat')?.active === false &&
          Number(text(end, 'HUD/Life')) > 0, 'the level is won by touch, with lives left (' + text(end, 'HUD/Life') + ')');
    await b.screenshot(path.join(out, 'web_phone_victory.png'));
    // Turned upright, the canvas follows at the device's pixel ratio (the game letterboxes).
    await b.phone(360, 780, 3);
    await new Promise((r) => setTimeout(r, 500));
    check(await b.eval('document.getElementById("canvas").width === 1080 && document.getElementById("canvas").height === 2340'),
          'turned upright, the canvas has 1080x2340 pixels');
    await b.until('Module.gwSyncs > 0 && Module.gwSyncIdle()', 20000, 'the per-user folder saved');

    // 2. A reload (and a new browser on the same storage) keeps the progress.
    await b.close();
    b = await Browser.launch(profile);
    await b.phone(780, 360, 3);
    await b.page('Page.navigate', { url: srv.url + 'index.html?dt=0.02' });
    await b.until('(window.gwScenes || []).some((s) => s.name === "MainMenuPhone")', 60000, 'the phone menu after a reload');
    const again = await b.eval(dumpExpr);
    check(component(again, 'Level2', 'Level_Card')?.unlocked === true, 'after a reload level 2 is still unlocked');
    await waitFrame(b, 90);  // faded in
    await b.screenshot(path.join(out, 'web_phone_menu.png'));

    // The menu's other screens and the later levels open in the page too: the encyclopedia by a
    // tap on its button (where the phone menu's data puts it), the upgrades and level 6 by name.
    const menuData = JSON.parse(fs.readFileSync(path.join(scripts, '../../data/scenes/MainMenuPhone.json'), 'utf8'));
    const button = (menuData.objects || []).find((o) => o.name === 'EncyclopediaButton');
    const errors = (dump) => (dump && dump.log || []).filter((l) => l.startsWith('error:'));
    if (!button) {
      check(false, 'the phone menu has an EncyclopediaButton');
    } else {
      const frame = await b.eval('Module._gatewarden_frame()');
      await tapAt(b, 'down', button.position);
      await waitFrame(b, frame + 3);
      await tapAt(b, 'up', button.position);
      await b.until('window.gwScenes.some((s) => s.name === "Encyclopedia")', 60000, 'the encyclopedia');
      await waitFrame(b, (await b.eval('Module._gatewarden_frame()')) + 60);
      const d = await b.eval(dumpExpr);
      check(d.scene === 'Encyclopedia' && errors(d).length === 0,
            'a tap on the phone menu opens the encyclopedia (' + d.scene + ', ' + (errors(d)[0] || 'no error') + ')');
      await b.screenshot(path.join(out, 'web_phone_encyclopedia.png'));
    }
    for (const scene of ['Upgrades', 'Phone_Example_Scene6']) {
      await b.page('Page.navigate', { url: srv.url + 'index.html?dt=0.02&scene=' + scene });
      await b.until(`(window.gwScenes || []).some((s) => s.name === "${scene}")`, 60000, scene);
      await waitFrame(b, 60);
      const d = await b.eval(dumpExpr);
      check(d.scene === scene && errors(d).length === 0,
            scene + ' plays in the page (' + d.scene + ', ' + (errors(d)[0] || 'no error') + ')');
      await b.screenshot(path.join(out, 'web_' + scene.toLowerCase() + '.png'));
    }

    // 3. Bad input: the game's message on the page, exit status 2, the page still standing.
    for (const [query, message] of [['input=/data/build.json', 'gatewarden: /data/build.json: '],
                                     ['data=/nowhere', "gatewarden: --data '/nowhere' is not a data folder"]]) {
      await b.page('Page.navigate', { url: srv.url + 'index.html?' + query });
      await b.until('window.gwExitStatus !== undefined', 60000, 'the end of the run with ' + query);
      const r = await b.eval('({status: window.gwExitStatus, text: document.getElementById("message").textContent, shown: getComputedStyle(document.getElementById("message")).display})');
      check(r.status === 2 && r.text.includes(message) && r.shown === 'block',
            query + ': exit 2 with the game\'s message on the page (' + JSON.stringify(r.text.split('\n')[0]) + ')');
    }
  } finally {
    await b.close();
    srv.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`test-web: ${((Date.now() - started) / 1000).toFixed(1)} s in the browser`);
}

main().then(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log('FAILED: ' + e.message);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
