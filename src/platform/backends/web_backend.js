// The page's side of the web backend (web_backend.cpp): the canvas, the viewport and the notice of
// a message box. The page provides the elements: <canvas id="screen"> and #notice with
// #notice-caption, #notice-text and the button #notice-ok. Linked into the module with
// --js-library.

mergeInto(LibraryManager.library, {
  $WebPage: {
    frame: null,  // the ImageData over the module's memory, with the address it looks at
    wholeNext: false,  // the canvas's picture cannot be trusted: the next frame is put whole
    firstFrameShown: false,
  },

  // Shows the RGBA rows on the canvas, sized to the frame, each pixel as a scale x scale block of
  // CSS pixels: only the dirty rectangle, which holds every pixel that changed since the frame
  // before, unless the canvas's picture cannot be trusted (a new size, which clears the canvas, a
  // new ImageData, a lost and restored context, a tab that was hidden), when the whole frame is
  // put. The ImageData looks straight at the module's memory and is made again only when the
  // frame's address or size changes or the memory grows.
  WebShowFrame__deps: ['$WebPage'],
  WebShowFrame: function(rgba, width, height, scale, dirtyX, dirtyY, dirtyWidth, dirtyHeight) {
    const canvas = document.getElementById('screen');
    let whole = WebPage.wholeNext;
    WebPage.wholeNext = false;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width * scale + 'px';
      canvas.style.height = height * scale + 'px';
      whole = true;
    }
    if (width === 0 || height === 0) return;
    let frame = WebPage.frame;
    if (!frame || frame.address !== rgba || frame.image.data.buffer !== HEAPU8.buffer ||
        frame.image.width !== width || frame.image.height !== height) {
      if (!frame) {
        canvas.addEventListener('contextrestored', () => {
          WebPage.wholeNext = true;
        });
        document.addEventListener('visibilitychange', () => {
          if (!document.hidden) WebPage.wholeNext = true;
        });
      }
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      frame = WebPage.frame = {
        address: rgba,
        image: new ImageData(bytes, width, height),
        context: canvas.getContext('2d'),
      };
      whole = true;
    }
    if (whole) {
      frame.context.putImageData(frame.image, 0, 0);
    } else if (dirtyWidth > 0 && dirtyHeight > 0) {
      frame.context.putImageData(frame.image, 0, 0, dirtyX, dirtyY, dirtyWidth, dirtyHeight);
    }
    if (!WebPage.firstFrameShown) {
      WebPage.firstFrameShown = true;
      // For measuring: the time from the page's start to its first picture.
      performance.mark('first-frame');
    }
  },

  WebShowCanvas: function(show) {
    document.getElementById('screen').hidden = !show;
  },

  WebSetTitle: function(title) {
    document.title = UTF8ToString(title);
  },

  WebViewportWidth: function() {
    return window.innerWidth;
  },

  WebViewportHeight: function() {
    return window.innerHeight;
  },

  // Opens the notice with the caption and the text, which also go to the console; OK closes it.
  WebOpenNotice: function(caption, text) {
    const captionText = UTF8ToString(caption);
    const bodyText = UTF8ToString(text);
    console.log(captionText + ': ' + bodyText);
    const notice = document.getElementById('notice');
    const button = document.getElementById('notice-ok');
    document.getElementById('notice-caption').textContent = captionText;
    document.getElementById('notice-text').textContent = bodyText;
    button.onclick = () => {
      notice.hidden = true;
    };
    notice.hidden = false;
    button.focus();
  },

  WebNoticeOpen: function() {
    return document.getElementById('notice').hidden ? 0 : 1;
  },
});
