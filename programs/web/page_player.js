// The player's controls in the page (index.html?play, or a link's #run=...): touch-sized buttons
// and a seek bar, each of which asks the module for one of its controls (page_player.cpp), taken at
// its next animation frame. The keys are the module's own, those of the window's player, and so are
// a gamepad's Start and shoulders, which gamepad.js turns into Space and the arrow keys. The module
// says where it stands, shown in #position ("pass 120 of 1000, 1.31 s") and #playback ("00:01.31 /
// 00:10.00 1x paused").
'use strict';

var PagePlayer = (function() {
  const query = new URLSearchParams(window.location.search);
  // Whether the page plays a recording: one chosen (?play) or a link's run.
  const wanted = !query.has('capture') && (query.has('play') || RunLink.holds(window.location.hash));

  // The controls that the buttons and the bar ask for, by the numbers that the player gives them
  // (player/control.h).
  const CONTROLS =
      {togglePause: 0, seekBy: 1, stepForward: 4, stepBack: 5, faster: 6, slower: 7, seekToSeconds: 10};

  // The start that a link gives after its run, as the module's names and values: t=SECONDS and
  // paused.
  function startWords(address) {
    const after = address.slice(address.indexOf('#run=') + 5);
    const start = new URLSearchParams(after.includes('&') ? after.slice(after.indexOf('&') + 1) : '');
    const words = [];
    if (start.has('t')) words.push('t', start.getAll('t').pop());
    if (start.has('paused')) words.push('paused', '');
    return words;
  }

  // Takes the buttons and the seek bar once the module has opened the recording, and shows where it
  // stands.
  function listen(module) {
    const bar = document.getElementById('seek');
    const playPause = document.getElementById('play-pause');
    let opened = false;
    let holdingBar = false;  // while the bar is dragged, the position does not move it
    const ask = (name, value) => {
      if (opened) module._quorvane_player_control(CONTROLS[name], value);
    };

    for (const button of document.querySelectorAll('#player [data-control]')) {
      button.addEventListener('click', () => ask(button.dataset.control, Number(button.dataset.value || 0)));
    }
    bar.addEventListener('input', () => ask('seekToSeconds', Number(bar.value)));
    bar.addEventListener('pointerdown', () => (holdingBar = true));
    for (const type of ['pointerup', 'pointercancel', 'change']) {
      bar.addEventListener(type, () => (holdingBar = false));
    }

    module.playerOpened = () => {
      opened = true;
      document.getElementById('player').hidden = false;
    };
    const position = document.getElementById('position');
    const playback = document.getElementById('playback');
    module.playerPosition = (page, progress, seconds, totalSeconds, paused, seeking) => {
      // Each text changes only when it says something new.
      if (position.textContent !== page) position.textContent = page;
      const line = progress + (seeking ? ' seeking' : '');
      if (playback.textContent !== line) playback.textContent = line;
      bar.max = totalSeconds;
      if (!holdingBar) bar.value = seconds;
      playPause.textContent = paused ? '\u25B6' : '\u25AE\u25AE';
      playPause.setAttribute('aria-label', paused ? 'Play' : 'Pause');
    };
  }

  return {wanted, startWords, listen};
})();
