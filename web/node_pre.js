// The node build reads the real process's environment (GATEWARDEN_PREF_DIR and the like), as the
// desktop program does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
