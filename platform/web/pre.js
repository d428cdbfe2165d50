// Runs inside the game's module before main(): the save folder and its copy to IndexedDB.
// (The page's own script, index.html, sets up Module before this file runs.)

// One tab owns the saved progress at a time: the game starts in a tab only once it holds
// the page's Web Lock, which it keeps for as long as it is open. Another tab of the same
// site waits (the page shows that the game is open elsewhere) and starts when the owner
// closes or goes away, reading the progress after the owner's last write: two tabs can
// never each keep their own copy and overwrite the other's coins. Browsers without Web
// Locks start at once, as before.
function ncOwnTheSaves(then) {
  if (!navigator.locks || !navigator.locks.request) {
    then();
    return;
  }
  var hold = function () { return new Promise(function () {}); };  // until the page goes
  navigator.locks.request('nanaclimb-saves', { ifAvailable: true }, function (lock) {
    if (lock) {
      then();
      return hold();
    }
    if (Module.ncOpenElsewhere) Module.ncOpenElsewhere(true);
    return navigator.locks.request('nanaclimb-saves', function () {
      if (Module.ncOpenElsewhere) Module.ncOpenElsewhere(false);
      then();
      return hold();
    });
  }).catch(function (e) {
    console.warn('Nana Climb: cannot tell whether another tab has the game open: ' + e);
    then();
  });
}

// Mounts the save folder on IndexedDB and loads its files; main() waits for it, so the
// file store finds the saved progress on its first read.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('nc-saves');
  ncOwnTheSaves(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(true, function (err) {
      // Private windows of some browsers refuse IndexedDB: the game then plays on, and its
      // progress lasts as long as the tab.
      if (err) console.warn('Nana Climb: saved progress cannot be read from this browser: ' + err);
      removeRunDependency('nc-saves');
    });
  });
});

// Copies the save folder to IndexedDB (called after every set). One copy at a time: a set
// made while one runs asks for another, which starts when it ends and carries every set
// made until then. Each copy is a single IndexedDB transaction.
//
// A copy that fails (the site's storage cleared under the open page closes its database
// connection) is tried once more on a newly opened database; that copy writes every file,
// since the database no longer holds them. Failing again, the player is told on screen
// that progress is not being saved, and every later set tries again.
(function () {
  var running = false;
  var again = false;
  var failed = false;
  function copy(done) {
    FS.syncfs(false, function (err) {
      if (!err) return done(null);
      // IDBFS keeps its connection per mount point; the next copy opens a new one.
      if (typeof IDBFS !== 'undefined' && IDBFS.dbs) delete IDBFS.dbs['/save'];
      FS.syncfs(false, done);
    });
  }
  function run() {
    running = true;
    copy(function (err) {
      running = false;
      if (err && !failed) {
        console.warn('Nana Climb: progress could not be saved in this browser: ' + err);
        if (Module.ncNotice) Module.ncNotice('Progress cannot be saved in this browser now.', 0);
      } else if (!err && failed && Module.ncNotice) {
        Module.ncNotice('Progress is saved again.');
      }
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
