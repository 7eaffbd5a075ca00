/** The switches a new Engine starts with unless told otherwise: -gui. */
export declare const DEFAULT_ARGS: readonly string[];

export interface EngineOptions {
  /** The engine's command-line switches (pellandor --help); default DEFAULT_ARGS. */
  args?: readonly string[];
  /**
   * Where pellandor-worker.js is served, with pellandor-web.js and pellandor-web.wasm beside it;
   * default: this package's engine/ folder, found from the module's own URL.
   */
  workerUrl?: string | URL;
}

/** One Pellandor engine in a Web Worker, driven line by line. */
export declare class Engine {
  constructor(options?: EngineOptions);
  /** Resolves once the engine has started and printed its banner. */
  readonly ready: Promise<void>;
  /** Resolves once the engine has exited (after "quit"), failed or been terminated. */
  readonly exited: Promise<void>;
  /** True once the engine has exited or been terminated. */
  readonly closed: boolean;
  /** Sends one line of input; a text with newlines is several lines. */
  send(line: string): void;
  /** Calls listener with every output line, in order; the function returned stops it. */
  onLine(listener: (line: string) => void): () => void;
  /** The next output line equal to a string, matching a RegExp or passing a function. */
  waitFor(test: string | RegExp | ((line: string) => boolean)): Promise<string>;
  /** Sends "go parameters" (UCI mode) and resolves with the move of its bestmove line. */
  go(parameters?: string): Promise<string>;
  /** Sends "quit"; resolves once the engine has exited. */
  quit(): Promise<void>;
  /** Ends the Worker at once, also during a search. */
  terminate(): void;
}
