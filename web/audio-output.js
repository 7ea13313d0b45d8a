// The page's audio output: plays the blocks of samples the program renders, and asks for the
// next ones while it still holds enough to bridge the page's answer.
const TARGET = 3072; // samples held or asked for (70 ms at 44100 Hz)
const BLOCK = 1024; // samples the page renders per request

class MilimOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0; // into blocks[0]
    this.held = 0;
    this.asked = 0; // requests not yet answered
    this.port.onmessage = (e) => {
      this.asked = Math.max(0, this.asked - 1);
      if (e.data && e.data.length) {
        this.blocks.push(e.data);
        this.held += e.data.length;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.blocks.length) {
      const block = this.blocks[0];
      const n = Math.min(out.length - i, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.held -= n;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, i);
    while (this.held + this.asked * BLOCK < TARGET) {
      this.asked++;
      this.port.postMessage(BLOCK);
    }
    return true;
  }
}

registerProcessor('milim-output', MilimOutput);
