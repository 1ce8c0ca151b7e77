// Starts the demo's module with the page's query and shows how it ends: in the demo, a notice
// that it has ended; in the capture mode (?capture&...), the state lines, the picture as a link and
// on the canvas, and the document's title "capture done" or "capture failed". The demo's run is
// recorded in the module, and the "Save recording" control saves it as a file. With ?capture&file
// the capture waits for a recording or a script, chosen with the file picker or dropped on the
// page, and replays it as it would the text of input=; with a link's fragment
// (?capture&state#run=PAYLOAD) it replays the link's run, and a link that holds none is refused in
// the notes and the title "play failed". "Copy link" copies a link to the run so far. With ?play
// the page plays a recording chosen or dropped on it, and with a link's fragment (#run=PAYLOAD,
// then &t=SECONDS and &paused) the link's run; the player's controls are page_player.js's, and what
// it says goes to the notes. A recording that cannot be played is refused there, with the title
// "play failed".
'use strict';

// The module reads its settings from this object; a test may have put one here already.
var Module = typeof Module !== 'undefined' ? Module : {};

(function() {
  const query = new URLSearchParams(window.location.search);
  const capturing = query.has('capture');
  const playing = PagePlayer.wanted;
  const output = [];
  const errors = [];

  // The query's decoded names and values in turn, each as its UTF-8 bytes: the module's main takes
  // every one whole by its length (a NUL from %00 is a character like any other, as in the
  // capture tool's files, not the end of a C string) and chooses the mode from them.
  const encoder = new TextEncoder();
  Module.queryWords = Array.from(query).flat().map((word) => encoder.encode(word));

  if (capturing && query.has('file')) waitForFile();
  if (capturing && RunLink.holds(window.location.hash)) waitForLink();
  if (playing) startPlayer();
  if (!capturing && !playing) offerRecording();

  if (capturing) {
    document.body.classList.add('capture');
    document.querySelector('.report').hidden = false;
    showProgress();
    Module.print = (line) => output.push(line);
    Module.printErr = (line) => {
      errors.push(line);
      console.warn(line);
    };
  }

  Module.onExit = (status) => (capturing ? finishCapture(status) : playing ? refusePlay(null) : showEnded(''));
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
    // The module can no longer be asked for its recording.
    if (!recordingKept) {
      document.getElementById('save-recording').hidden = true;
      document.getElementById('copy-link').hidden = true;
    }
    if (capturing) {
      failCapture(errors.concat([text]));
    } else if (playing) {
      refusePlay(text);
    } else {
      showEnded(text);
    }
  }

  // The demo's recording. The module keeps the text and says when it is complete up to the pass
  // whose frame the canvas shows (at once for a request made between two passes, else at the
  // next pass's start); at the demo's end it hands over the whole text, which the page keeps
  // since the module's memory goes with it. Saving it and copying its link both ask for it.
  let recordingKept = null;  // a Blob of the whole text, once the demo has ended
  let waiting = [];          // what to do with the text once the module hands it over

  function offerRecording() {
    const control = document.getElementById('save-recording');
    control.hidden = false;
    control.addEventListener('click', () => withRecording(download));
    const copy = document.getElementById('copy-link');
    copy.hidden = false;
    copy.addEventListener('click', () => withRecording(copyLink));
    Module.recordingReady = (address, size, finished) => {
      const text = new Blob([Module.HEAPU8.subarray(address, address + size)], {type: 'text/plain'});
      if (finished) recordingKept = text;
      const asked = waiting;
      waiting = [];
      for (const use of asked) use(text);
    };
  }

  function withRecording(use) {
    if (recordingKept) {
      use(recordingKept);
    } else if (!hasStopped) {
      // The module looks at the request at its next pass's start.
      waiting.push(use);
      Module.recordingAsked = true;
    }
  }

  // The link to the run so far: this page's address without its query, which plays the run, and
  // the run in the fragment. Copied where the browser lets the page write to the clipboard; else
  // shown selected, to be copied by hand.
  async function copyLink(blob) {
    const link = window.location.href.split(/[?#]/)[0] +
        await RunLink.fragment(new Uint8Array(await blob.arrayBuffer()));
    const box = document.getElementById('link-box');
    const shown = document.getElementById('link');
    shown.value = link;
    try {
      await navigator.clipboard.writeText(link);
      document.getElementById('link-said').textContent = 'Link copied.';
      shown.hidden = true;
      box.hidden = false;
      setTimeout(() => {
        if (shown.hidden) box.hidden = true;
      }, 2000);
    } catch (refused) {
      document.getElementById('link-said').textContent = 'Copy this link:';
      shown.hidden = false;
      box.hidden = false;
      shown.focus();
      shown.select();
      // Gone once copied by hand, when the focus moves on.
      shown.addEventListener('blur', () => (box.hidden = true), {once: true});
    }
  }

  // quorvane3-YYYYMMDD-HHMMSS.txt in local time: a recording is plain text, and a name ending in
  // .txt keeps it so on every system, phones included, which would otherwise add that ending or
  // refuse to open the file.
  function recordingName(now) {
    const two = (number) => String(number).padStart(2, '0');
    return 'quorvane3-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
        two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.txt';
  }

  function download(blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = recordingName(new Date());
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The browser has the file once the download has begun; the address is then let go.
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The module loads but does not start: a promise that it has loaded, for the page to start it
  // once it has the words.
  function moduleLoaded() {
    Module.noInitialRun = true;
    return new Promise((resolve) => {
      const before = Module.onRuntimeInitialized;
      Module.onRuntimeInitialized = () => {
        if (before) before();
        resolve();
      };
    });
  }

  // A file chosen with the file picker or dropped on the page: `use` has its bytes. One file a
  // page; one larger than the reader takes is refused with `refuse` before it is read.
  function chooseFile(use, refuse) {
    const chooser = document.getElementById('choose');
    const picker = document.getElementById('input-file');
    chooser.hidden = false;
    let started = false;
    async function start(file) {
      if (started || !file) return;
      started = true;
      chooser.hidden = true;
      if (file.size > RunLink.MOST_BYTES) {
        refuse('the input ' + JSON.stringify(file.name) + ' is too large: at most ' + (RunLink.MOST_BYTES >> 20) +
               ' MiB of input are read');
        return;
      }
      use(file.name, new Uint8Array(await file.arrayBuffer()));
    }
    picker.addEventListener('change', () => start(picker.files[0]));
    // Dropped anywhere on the page; the browser would otherwise open the file in place of it.
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      start(event.dataTransfer.files[0]);
    });
  }

  // The capture waits for the file, and the file's bytes take the place of the query's word "file"
  // as the value of an input.
  function waitForFile() {
    const loaded = moduleLoaded();
    chooseFile(async (fileName, bytes) => {
      const words = [];
      for (const [name, value] of query) {
        if (name === 'file') {
          words.push(encoder.encode('input'), bytes);
        } else {
          words.push(encoder.encode(name), encoder.encode(value));
        }
      }
      Module.queryWords = words;
      await loaded;
      Module.callMain([]);
    }, (refusal) => failCapture(['quorvane3-capture: ' + refusal]));
  }

  // The capture replays the run in the link: the module loads but does not start until the run is
  // inflated, and its text is the value of one more input. A link that holds no recording is
  // refused in the notes, and the title says "play failed".
  function waitForLink() {
    const loaded = moduleLoaded();
    RunLink.recording(window.location.hash).then(async (bytes) => {
      Module.queryWords = Module.queryWords.concat([encoder.encode('input'), bytes]);
      await loaded;
      Module.callMain([]);
    }, (refusal) => {
      document.getElementById('progress').hidden = true;
      document.getElementById('notes').textContent = 'quorvane3-capture: ' + refusal.message + '\n';
      document.title = 'play failed';
    });
  }

  // The player waits for its recording, from the link or from a file, which goes to the module with
  // the name that its lines give it; the module's lines go to the notes as they come.
  function startPlayer() {
    document.body.classList.add('player');
    document.querySelector('.report').hidden = false;
    document.getElementById('picture').hidden = true;
    document.getElementById('choose-what').textContent = 'A recording to play:';
    const notes = document.getElementById('notes');
    Module.print = Module.printErr = (line) => {
      notes.textContent += line + '\n';
      console.warn(line);
    };
    PagePlayer.listen(Module);
    const loaded = moduleLoaded();
    const words = Module.queryWords.concat(query.has('play') ? [] : [encoder.encode('play'), new Uint8Array(0)]);
    const play = async (name, start, bytes) => {
      Module.queryWords = words.concat(start.map((word) => encoder.encode(word)),
                                       [encoder.encode('name'), encoder.encode(name), encoder.encode('input'), bytes]);
      await loaded;
      Module.callMain([]);
    };
    const address = window.location.hash;
    if (RunLink.holds(address)) {
      RunLink.recording(address).then((bytes) => play('the link', PagePlayer.startWords(address), bytes),
                                      (refusal) => refusePlay('quorvane3: ' + refusal.message));
    } else {
      chooseFile((name, bytes) => play(name, [], bytes), (refusal) => refusePlay('quorvane3: ' + refusal));
    }
  }

  // The player's end, which comes only when it cannot play: the line, when the module has not
  // said it, and the title.
  function refusePlay(line) {
    if (line) document.getElementById('notes').textContent += line + '\n';
    document.getElementById('player').hidden = true;
    document.title = 'play failed';
  }

  // While a capture runs, the module hands the browser its turn between slices of the replay and
  // says how far it has come; the Stop control ends it there.
  function showProgress() {
    const progress = document.getElementById('progress');
    const text = document.getElementById('progress-text');
    const stop = document.getElementById('stop-capture');
    Module.captureProgress = (done, total) => {
      text.textContent = 'Replaying: ' + done + ' of ' + total + ' passes.';
      progress.hidden = false;
    };
    stop.addEventListener('click', () => {
      Module.captureStopAsked = true;
      stop.disabled = true;
    });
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
    document.getElementById('progress').hidden = true;
    document.getElementById('state').textContent = lines(messages);
    document.title = 'capture failed';
  }

  function finishCapture(status) {
    if (status !== 0) {
      failCapture(errors);
      return;
    }
    document.getElementById('progress').hidden = true;
    document.getElementById('state').textContent = lines(output);
    // What the tool says on stderr of a run that went well: how many checks held, where a cut-off
    // recording stops.
    document.getElementById('notes').textContent = lines(errors);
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
