// The player's controls in the page (index.html?play, or a link's #run=...): the keys of the
// window's player, touch-sized buttons and a seek bar, and a gamepad's Start and shoulders, which
// gamepad.js turns into Space and the arrow keys. Each asks the module for one of its controls
// (page_player.cpp), which it takes at its next animation frame. The module says where it stands,
// shown in #position ("pass 120 of 1000, 1.31 s") and #playback ("00:01.31 / 00:10.00 1x paused").
'use strict';

var PagePlayer = (function() {
  const query = new URLSearchParams(window.location.search);
  // Whether the page plays a recording: one chosen (?play) or a link's run.
  const wanted = !query.has('capture') && (query.has('play') || RunLink.holds(window.location.hash));

  // The module's controls, by the numbers that page_player.cpp gives them.
  const CONTROLS = {
    togglePause: 0,
    seekBy: 1,
    first: 2,
    last: 3,
    stepForward: 4,
    stepBack: 5,
    faster: 6,
    slower: 7,
    toggleBackwards: 8,
    seekToFraction: 9,
    seekToSeconds: 10,
  };
  // Held down, these act again at each repeat of the key; the others act once.
  const REPEATING = new Set(['seekBy', 'stepForward', 'stepBack']);

  // The control of a key and its value, as the window's player takes the key; null for a key that
  // keeps its meaning in the browser. The key's meaning in the keyboard's layout comes first, then
  // where it sits, for the keys that Shift gives another meaning (">" is "." with Shift, "!" is 1).
  function keyControl(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    const seconds = event.shiftKey ? 30 : 5;
    const digit = /^[0-9]$/.test(event.key) ? event.key : /^Digit[0-9]$/.test(event.code) ? event.code[5] : '';
    switch (event.key) {
      case ' ':
        return ['togglePause', 0];
      case 'ArrowRight':
        return ['seekBy', seconds];
      case 'ArrowLeft':
        return ['seekBy', -seconds];
      case 'Home':
        return ['first', 0];
      case 'End':
        return ['last', 0];
      case '.':
        return ['stepForward', 0];
      case ',':
        return ['stepBack', 0];
      case 'ArrowUp':
        return ['faster', 0];
      case 'ArrowDown':
        return ['slower', 0];
      case 'Backspace':
        return ['toggleBackwards', 0];
    }
    if (digit) return ['seekToFraction', Number(digit) / 10];
    if (event.code === 'Period') return ['stepForward', 0];
    if (event.code === 'Comma') return ['stepBack', 0];
    return null;
  }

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

  // Takes the keys, the buttons and the seek bar once the module has opened the recording, and
  // shows where it stands.
  function listen(module) {
    const bar = document.getElementById('seek');
    const playPause = document.getElementById('play-pause');
    let opened = false;
    let holdingBar = false;  // while the bar is dragged, the position does not move it
    const ask = (name, value) => {
      if (opened) module._quorvane_player_control(CONTROLS[name], value);
    };

    document.addEventListener('keydown', (event) => {
      const control = keyControl(event);
      if (!control || !opened) return;
      event.preventDefault();
      if (!event.repeat || REPEATING.has(control[0])) ask(control[0], control[1]);
    });
    // Nor does Space's release press the button that has the focus.
    document.addEventListener('keyup', (event) => {
      if (event.key === ' ' && opened) event.preventDefault();
    });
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
