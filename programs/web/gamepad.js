// Gamepads as the keyboard, through the browser's Gamepad API, as in the demo's window: the d-pad
// and the left stick hold the arrow keys (the stick beyond a quarter of its travel, and back inside
// three sixteenths before it lets go, so that a stick resting near the edge does not press and
// release by turns), Back (Select) holds Escape. Held arrows repeat as the keyboard's do, the first
// repeat after half a second and then 30 a second. Several pads act as one: a key is held while
// any pad holds it, and a pad that goes away lets go of what only it held. The pads are read once
// an animation frame; like the touch controls, they speak to the demo only through the key events
// that a keyboard sends, on the document. In the player, Start is Space (pause and resume) and the
// shoulders are Left and Right (seek 5 s back and forward), held with the arrows' repeats.
'use strict';

(function() {
  if (new URLSearchParams(window.location.search).has('capture')) return;
  if (typeof navigator.getGamepads !== 'function') return;

  const PRESS_TRAVEL = 0.25;
  const RELEASE_TRAVEL = 0.1875;
  const REPEAT_DELAY_MS = 500;
  const REPEAT_INTERVAL_MS = 1000 / 30;
  // The buttons of the standard mapping and the keys they hold.
  const BUTTON_KEYS = [[12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight'], [8, 'Escape']]
      .concat(PagePlayer.wanted ? [[9, ' '], [4, 'ArrowLeft'], [5, 'ArrowRight']] : []);
  const REPEATING = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);

  // For each pad by its index: the direction (-1, 0 or 1) that its stick holds on each axis.
  const sticks = new Map();
  // Each key held, with when it was pressed and how many repeats it has had.
  const held = new Map();

  function sendKey(type, key, repeat) {
    document.dispatchEvent(
        new KeyboardEvent(type, {key: key, code: key, repeat: repeat, bubbles: true, cancelable: true}));
  }

  function stickDirection(was, value) {
    const travel = was < 0 ? -value : value;
    if (was !== 0 && travel >= RELEASE_TRAVEL) return was;
    if (value >= PRESS_TRAVEL) return 1;
    if (value <= -PRESS_TRAVEL) return -1;
    return 0;
  }

  // The keys that one pad holds now.
  function keysOf(pad, into) {
    if (pad.mapping === 'standard') {
      for (const [button, key] of BUTTON_KEYS) {
        if (pad.buttons[button] && pad.buttons[button].pressed) into.add(key);
      }
    }
    const was = sticks.get(pad.index) || [0, 0];
    const x = stickDirection(was[0], Number(pad.axes[0]) || 0);
    const y = stickDirection(was[1], Number(pad.axes[1]) || 0);
    sticks.set(pad.index, [x, y]);
    if (x < 0) into.add('ArrowLeft');
    if (x > 0) into.add('ArrowRight');
    if (y < 0) into.add('ArrowUp');
    if (y > 0) into.add('ArrowDown');
  }

  // Presses what the pads hold now and did not, releases what they no longer hold.
  function follow(now, pads) {
    const holding = new Set();
    const present = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      present.add(pad.index);
      keysOf(pad, holding);
    }
    for (const index of sticks.keys()) {
      if (!present.has(index)) sticks.delete(index);
    }
    for (const key of held.keys()) {
      if (holding.has(key)) continue;
      held.delete(key);
      sendKey('keyup', key, false);
    }
    for (const key of holding) {
      const state = held.get(key);
      if (state === undefined) {
        held.set(key, {since: now, repeats: 0});
        sendKey('keydown', key, false);
      } else if (REPEATING.has(key) && now >= state.since + REPEAT_DELAY_MS + state.repeats * REPEAT_INTERVAL_MS) {
        sendKey('keydown', key, true);
        // Repeats missed while the page was away are not made up for.
        state.repeats = Math.floor((now - state.since - REPEAT_DELAY_MS) / REPEAT_INTERVAL_MS) + 1;
      }
    }
  }

  let polling = true;
  function poll(now) {
    if (!polling) return;
    follow(now, Array.from(navigator.getGamepads() || []));
    window.requestAnimationFrame(poll);
  }
  window.requestAnimationFrame(poll);

  // A hidden page reads no pads: it lets go of what they held, and takes them up again on its return.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) follow(performance.now(), []);
  });
  // Once the demo has ended, the pads have nothing left to steer.
  const ended = document.getElementById('ended');
  new MutationObserver(() => {
    if (ended.hidden) return;
    polling = false;
    follow(performance.now(), []);
  }).observe(ended, {attributes: true, attributeFilter: ['hidden']});
})();
