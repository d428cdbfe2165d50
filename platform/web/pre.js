// Runs inside the game's module before main(): the save folder and its copy to IndexedDB.
// (The page's own script, index.html, sets up Module before this file runs.)

// Mounts the save folder on IndexedDB and loads its files; main() waits for it, so the
// file store finds the saved progress on its first read.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('nc-saves');
  FS.syncfs(true, function (err) {
    // Private windows of some browsers refuse IndexedDB: the game then plays on, and its
    // progress lasts as long as the tab.
    if (err) console.warn('Nana Climb: saved progress cannot be read from this browser: ' + err);
    removeRunDependency('nc-saves');
  });
});

// Copies the save folder to IndexedDB (called after every set). One copy at a time: a set
// made while one runs asks for another, which starts when it ends and carries every set
// made until then. Each copy is a single IndexedDB transaction.
(function () {
  var running = false;
  var again = false;
  var failed = false;
  function run() {
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err && !failed) console.error('Nana Climb: progress could not be saved in this browser: ' + err);
      failed = !!err;
      if (again) {
        again = false;
        run();
      }
    });
  }
  Module['ncSyncSaves'] = function () {
    if (running) again = true;
    else run();
  };
  // Whether a copy is running or asked for (the browser test waits for none).
  Module['ncSavesPending'] = function () {
    return running || again;
  };
})();
