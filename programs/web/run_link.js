// Runs shared as links: the fragment "#run=" and a recording's text compressed with raw DEFLATE,
// written in base64url without padding, as the native programs make and read them. The browser's
// own compression streams do the work; the fragment never leaves the browser. Refusals are the
// capture tool's lines where the browser says as much as it does.
'use strict';

var RunLink = (function() {
  const MARK = '#run=';
  const DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  // What the capture tool's reader takes at most, and so what a link may inflate to.
  const MOST_BYTES = 64 * 1024 * 1024;
  const RECORDING_NAME = 'quorvane3-recording';

  class Refusal extends Error {}

  function encode(bytes) {
    let text = '';
    let group = 0;
    let bits = 0;
    for (const byte of bytes) {
      group = ((group << 8) | byte) & 0xFFFFFF;
      for (bits += 8; bits >= 6; bits -= 6) text += DIGITS[(group >> (bits - 6)) & 63];
    }
    if (bits > 0) text += DIGITS[(group << (6 - bits)) & 63];
    return text;
  }

  function decode(text) {
    const bytes = new Uint8Array(Math.floor(text.length * 3 / 4));
    let group = 0;
    let bits = 0;
    let at = 0;
    for (let index = 0; index < text.length; ++index) {
      const value = DIGITS.indexOf(text[index]);
      if (value < 0) {
        throw new Refusal('the link\'s run is not base64url: character ' + (index + 1) + ' is "' + text[index] +
                          '", not one of A-Z a-z 0-9 - _');
      }
      group = ((group << 6) | value) & 0xFFFFFF;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes[at++] = (group >> bits) & 0xFF;
      }
    }
    if (text.length % 4 === 1) {
      throw new Refusal('the link\'s run is not base64url: ' + text.length +
                        ' characters leave one over, which holds no byte');
    }
    return bytes.subarray(0, at);
  }

  async function readAll(stream, most) {
    const reader = stream.getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      total += value.length;
      if (total > most) {
        // Inflating stops here: nothing more of the stream is read.
        reader.cancel();
        throw new Refusal('the link\'s run inflates past ' + (most >> 20) + ' MiB, the most that is read');
      }
      parts.push(value);
    }
    const whole = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  // The fragment of the recording's text (a string or its bytes).
  async function fragment(text) {
    const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return MARK + encode(await readAll(stream, Infinity));
  }

  // Whether the address or fragment holds a run.
  function holds(address) {
    return address.includes(MARK);
  }

  // The recording's bytes in the address's run; a Refusal, with the line, when it holds none.
  async function recording(address) {
    let payload = address.slice(address.indexOf(MARK) + MARK.length);
    if (payload.includes('&')) payload = payload.slice(0, payload.indexOf('&'));
    if (!payload) throw new Refusal('the link holds no run: nothing follows ' + MARK);
    const bytes = decode(payload);
    let text;
    try {
      text = await readAll(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')),
                           MOST_BYTES);
    } catch (error) {
      if (error instanceof Refusal) throw error;
      throw new Refusal('the link\'s run is not DEFLATE data, or is cut short: ' + error.message);
    }
    // A recording's first word, after a byte order mark and any space.
    const head = new TextDecoder().decode(text.subarray(0, 256)).replace(/^\uFEFF/, '').replace(/^\s+/, '');
    if (!head.startsWith(RECORDING_NAME) || !/^\s/.test(head.slice(RECORDING_NAME.length))) {
      throw new Refusal('the link does not hold a recording: a link carries a run recorded in the demo, ' +
                        'not a script');
    }
    return text;
  }

  return {fragment, holds, recording, Refusal, MOST_BYTES};
})();
