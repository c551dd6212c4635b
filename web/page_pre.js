// The page's program: the per-user folder lives in the browser's storage (IndexedDB) and is read
// back before the game starts; every finished write of the game's durable writer asks for a sync
// (Module.gwPersist, called from platform/files.cpp through the seam).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/user';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  ENV['GATEWARDEN_PREF_DIR'] = dir;
  addRunDependency('gw-user-folder');
  FS.syncfs(true, function (err) {
    if (err) console.warn('gatewarden: the saved per-user folder could not be read: ' + err);
    removeRunDependency('gw-user-folder');
  });
});

// One sync at a time; writes during a sync are carried by one more sync after it.
(function () {
  var running = false, again = false;
  Module['gwSyncs'] = 0;  // finished syncs, for tests and the page
  Module['gwSyncIdle'] = function () { return !running && !again; };
  function sync() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) console.warn('gatewarden: the per-user folder could not be saved: ' + err);
      running = false;
      Module['gwSyncs']++;
      if (again) sync();
    });
  }
  Module['gwPersist'] = function () {
    if (running) again = true;
    else sync();
  };
})();
