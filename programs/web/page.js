// Starts the demo's module with the page's query and shows how it ends: in the demo, a notice
// that it has ended; in the capture mode (?capture&...), the state lines, the picture as a link and
// on the canvas, and the document's title "capture done" or "capture failed".
'use strict';

// The module reads its settings from this object; a test may have put one here already.
var Module = typeof Module !== 'undefined' ? Module : {};

(function() {
  const query = new URLSearchParams(window.location.search);
  const capturing = query.has('capture');
  const output = [];
  const errors = [];

  // The query's decoded names and values in turn, each as its UTF-8 bytes: the module's main takes
  // every one whole by its length (a NUL from %00 is a character like any other, as in the
  // capture tool's files, not the end of a C string) and chooses the mode from them.
  const encoder = new TextEncoder();
  Module.queryWords = Array.from(query).flat().map((word) => encoder.encode(word));

  if (capturing) {
    document.body.classList.add('capture');
    document.querySelector('.report').hidden = false;
    Module.print = (line) => output.push(line);
    Module.printErr = (line) => {
      errors.push(line);
      console.warn(line);
    };
  }

  Module.onExit = (status) => (capturing ? finishCapture(status) : showEnded(''));
  Module.onAbort = stopped;
  // A C++ exception (this build catches none, so running out of memory is one) comes out of the
  // module as a JavaScript error and ends the demo just the same.
  window.addEventListener('error', (event) => stopped(event.message));
  window.addEventListener('unhandledrejection', (event) => stopped(String(event.reason)));

  // The first report of an unexpected end counts; the module says little more than a number.
  let hasStopped = false;
  function stopped(reason) {
    if (hasStopped) return;
    hasStopped = true;
    const text = 'The demo stopped unexpectedly (' + (reason || 'aborted') +
        '): it ran out of memory or met an error that it cannot handle.';
    if (capturing) {
      failCapture(errors.concat([text]));
    } else {
      showEnded(text);
    }
  }

  function showEnded(reason) {
    const ended = document.getElementById('ended');
    if (reason) document.getElementById('ended-text').textContent = reason;
    ended.hidden = false;
  }

  function lines(list) {
    return list.map((line) => line + '\n').join('');
  }

  function failCapture(messages) {
    document.getElementById('state').textContent = lines(messages);
    document.title = 'capture failed';
  }

  function finishCapture(status) {
    if (status !== 0) {
      failCapture(errors);
      return;
    }
    document.getElementById('state').textContent = lines(output);
    const bytes = Module.FS.readFile('capture.bmp');
    let binary = '';
    for (let start = 0; start < bytes.length; start += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(start, start + 0x8000));
    }
    const url = 'data:image/bmp;base64,' + btoa(binary);
    document.getElementById('picture').href = url;
    // The picture on the canvas as well, then the title that says the capture is complete.
    const image = new Image();
    image.onload = () => {
      const canvas = document.getElementById('screen');
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.getContext('2d').drawImage(image, 0, 0);
      canvas.hidden = false;
      document.title = 'capture done';
    };
    image.onerror = () => {
      document.title = 'capture done';
    };
    image.src = url;
  }
})();
