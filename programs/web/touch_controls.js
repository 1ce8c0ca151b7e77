// Arrow controls for a touch screen without a keyboard: four arrows and an end control over the
// canvas's lower right corner. Pressing and holding an arrow is holding its key, lifting it is
// releasing the key, and several may be held at once, each by its own finger. The controls speak
// to the demo only through key events on the document, exactly those that a keyboard sends for a
// key held down and let go, so the demo cannot tell them from the keys. They are shown only while
// the page's main pointer is a coarse one (a finger), never on a device with a mouse.
'use strict';

(function() {
  const controls = document.getElementById('touch-controls');
  // The capture has nothing to steer, and the player has controls of its own.
  if (new URLSearchParams(window.location.search).has('capture') || PagePlayer.wanted) return;
  const touchOnly = window.matchMedia('(pointer: coarse)');

  function showIfTouch() {
    controls.hidden = !touchOnly.matches;
  }
  showIfTouch();
  touchOnly.addEventListener('change', showIfTouch);

  function sendKey(type, key) {
    document.dispatchEvent(new KeyboardEvent(type, {key: key, code: key, bubbles: true, cancelable: true}));
  }

  for (const control of controls.querySelectorAll('[data-key]')) {
    const key = control.dataset.key;
    let finger = null;  // the pointer that holds the control, if one does
    control.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (finger !== null) return;
      finger = event.pointerId;
      control.setPointerCapture(finger);
      control.classList.add('held');
      sendKey('keydown', key);
    });
    const release = (event) => {
      if (event.pointerId !== finger) return;
      finger = null;
      control.classList.remove('held');
      sendKey('keyup', key);
    };
    control.addEventListener('pointerup', release);
    control.addEventListener('pointercancel', release);
    control.addEventListener('lostpointercapture', release);
    // A long press would otherwise open the browser's menu for the control.
    control.addEventListener('contextmenu', (event) => event.preventDefault());
  }
  // Once the demo has ended, the controls have nothing left to steer.
  const ended = document.getElementById('ended');
  new MutationObserver(() => {
    if (!ended.hidden) controls.hidden = true;
  }).observe(ended, {attributes: true, attributeFilter: ['hidden']});
})();
