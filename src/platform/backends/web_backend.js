// The page's side of the web backend (web_backend.cpp): the canvas, the viewport and the notice of
// a message box. The page provides the elements: <canvas id="screen"> and #notice with
// #notice-caption, #notice-text and the button #notice-ok. Linked into the module with
// --js-library.

mergeInto(LibraryManager.library, {
  $WebPage: {
    frame: null,  // the ImageData over the module's memory, with the address it looks at
    wholeNext: false,  // the canvas's picture cannot be trusted: the next frame is put whole
    firstFrameShown: false,
    shownSize: '',  // the canvas's CSS size as last set, with the bitmap's size it shows
    ratio: 0,  // the device pixel ratio that the viewport's size in blocks was last taken at
    // The side, in device pixels, of the block that shows one pixel of the demo: the scale in CSS
    // pixels rounded to whole device pixels, so that every pixel is as large as every other on a
    // screen whose CSS pixel is not a whole number of device pixels (a ratio of 2.625 gives 3 at
    // a scale of 1). At a ratio of 1 it is the scale.
    block: function(scale) {
      return Math.max(1, Math.round(scale * window.devicePixelRatio));
    },
    // How many blocks the viewport holds along a side of the given number of CSS pixels. The
    // product in device pixels is taken a hair up, so that a ratio such as 1.1 whose product
    // comes out a rounding error short of a whole number does not lose a block.
    blocks: function(cssPixels, scale) {
      WebPage.ratio = window.devicePixelRatio;
      return Math.floor((cssPixels * window.devicePixelRatio + 1e-6) / WebPage.block(scale));
    },
  },

  // Shows the RGBA rows on the canvas, sized to the frame, each pixel as a square block of whole
  // device pixels (WebPage.block): only the dirty rectangle, which holds every pixel that changed
  // since the frame before, unless the canvas's picture cannot be trusted (a new size, which clears
  // the canvas, a new ImageData, a lost and restored context, a tab that was hidden), when the
  // whole frame is put. The ImageData looks straight at the module's memory and is made again only when the
  // frame's address or size changes or the memory grows.
  WebShowFrame__deps: ['$WebPage'],
  WebShowFrame: function(rgba, width, height, scale, dirtyX, dirtyY, dirtyWidth, dirtyHeight) {
    const canvas = document.getElementById('screen');
    let whole = WebPage.wholeNext;
    WebPage.wholeNext = false;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      whole = true;
    }
    // A new device pixel ratio (the browser's zoom, a window moved to another screen) changes the
    // viewport's size in blocks, so it is announced as a resize of the window, in the browser's
    // next turn. Media queries on the resolution would tell of it too, but Chromium does not
    // evaluate them again when only the ratio changes.
    const ratio = window.devicePixelRatio;
    if (WebPage.ratio !== ratio) {
      WebPage.ratio = ratio;
      setTimeout(() => window.dispatchEvent(new Event('resize')), 0);
    }
    // The CSS size follows the ratio too, which may change while the bitmap keeps its size.
    const cssPerPixel = WebPage.block(scale) / ratio;
    const shownSize = width + 'x' + height + '@' + cssPerPixel;
    if (WebPage.shownSize !== shownSize) {
      WebPage.shownSize = shownSize;
      canvas.style.width = width * cssPerPixel + 'px';
      canvas.style.height = height * cssPerPixel + 'px';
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

  // The viewport's size in pixels of the demo at the scale: whole blocks of device pixels.
  WebViewportWidth__deps: ['$WebPage'],
  WebViewportWidth: function(scale) {
    return WebPage.blocks(window.innerWidth, scale);
  },

  WebViewportHeight__deps: ['$WebPage'],
  WebViewportHeight: function(scale) {
    return WebPage.blocks(window.innerHeight, scale);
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
