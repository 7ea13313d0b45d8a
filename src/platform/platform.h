// The machine the game runs on: small stand-ins for the services of a DOS PC (video BIOS and
// frame buffer, keyboard buffer, mouse driver, timer chip and speaker, FM chip ports, interrupt
// vectors, files, heap, console, program exit). A backend sits behind it (backend.h): the
// machine's own virtual clock until a program installs one of the three, a real SDL window, a
// headless one with a virtual clock and scripted input, or a web page.
//
// Everything here is called from the game's single main flow, except what is said to run "in
// interrupt context": the timer tick vector (1Ch) and the FM chip, which the audio engine drives.
// The main flow brackets its own use of those with InterruptsOff.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rt_types.h"

namespace milim::platform {

// ---------------------------------------------------------------------------------------------
// Video: the 64000-byte frame buffer and the 256 colour registers.

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int FRAME_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr std::uint8_t MODE_GRAPHICS_13H = 0x13;
inline constexpr std::uint8_t MODE_TEXT_CO80 = 0x03;

// Pixel (x, y) is byte y*320 + x. Drawing writes straight into it.
std::uint8_t* FrameBuffer();

// Interrupt 10h, AH=00h: sets a video mode. Mode 13h clears the frame buffer and, unless default
// palette loading was switched off, loads the BIOS default colours.
void BiosSetVideoMode(std::uint8_t mode);
std::uint8_t BiosVideoMode();
// Interrupt 10h, AX=1A00h: returns AL (1Ah when a VGA-class adapter answers).
std::uint8_t BiosReadDisplayCombination();
// Interrupt 10h, AX=1012h: loads `count` colour registers from `first` on, 3 bytes (R, G, B, 6-bit
// levels) each. All change at once.
void BiosSetDacBlock(int first, int count, const std::uint8_t* rgb);
// Interrupt 10h, AH=12h BL=31h: whether a mode set loads the default palette (AL=0 enables).
void BiosSetDefaultPaletteLoading(bool enable);
// The 768 bytes of the colour registers, as last loaded.
const std::uint8_t* DacRegisters();

// Console library: the text mode in force when the program started, and the switch back to it.
std::uint8_t ConsoleLastMode();
void ConsoleTextMode(std::uint8_t mode);

// ---------------------------------------------------------------------------------------------
// Keyboard: the BIOS key buffer (15 keys; further keys are dropped) behind the run time's
// KeyPressed and ReadKey. An extended key arrives as 0 and then its scan code.

bool KeyPressed();
// Takes the next key code, waiting while there is none.
std::uint8_t ReadKey();
// For backends: puts one key (ASCII code, scan code) into the buffer; false when it is full.
bool BiosPushKey(std::uint8_t ascii, std::uint8_t scan);
// Drops every waiting key, the pending second code of an extended key included.
void BiosFlushKeys();

// ---------------------------------------------------------------------------------------------
// Interrupt vectors 1Bh (Ctrl-Break, raised by the keyboard BIOS) and 1Ch (user timer tick).

using InterruptHandler = void (*)();
InterruptHandler GetIntVec(std::uint8_t vector);
void SetIntVec(std::uint8_t vector, InterruptHandler handler);
// The keyboard BIOS on Ctrl-Break: calls the 1Bh vector.
void RaiseCtrlBreak();

// "Interrupts disabled": the main flow holds this while it touches state that the timer tick or
// the FM chip share with the audio engine. Recursive.
void DisableInterrupts();
void EnableInterrupts();
class InterruptsOff {
 public:
  InterruptsOff() { DisableInterrupts(); }
  ~InterruptsOff() { EnableInterrupts(); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Mouse driver (interrupt 33h), functions 0 (reset), 3 (position and buttons), 0Bh (motion
// counters), 0Ch (event handler), 13h (double-speed threshold).

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};
// Called by the driver on each event it was asked to report: AX = events, BX = buttons,
// CX, DX = position, SI, DI = last motion counts.
using MouseHandler = void (*)(const Registers&);
// `handler` stands in for ES:DX of function 0Ch.
void MouseInt33(Registers& regs, MouseHandler handler = nullptr);

// For backends: whether a driver is installed, and the events it reports.
void SetMouseDriverPresent(bool present);
bool MouseDriverPresent();
void MouseMotion(int dx_mickeys, int dy_mickeys);
void MouseButton(int button, bool down);  // button 0 left, 1 right, 2 middle
// The pointer at pixel (x, y) of the 320x200 screen (clamped to it), as an absolute pointing
// device puts it: the driver's position (x in its 0..639, as in mode 13h) and a motion event.
void MousePosition(int x, int y);
// Whether the backends give the pointer's place on the picture (MousePosition), the pointer
// shown, instead of its motion (the classroom mode's pointer and touch). Off at power-on.
void SetAbsolutePointer(bool on);
bool AbsolutePointer();

// ---------------------------------------------------------------------------------------------
// Time and the run time's random numbers.

void Delay(std::uint32_t ms);
// The time of day at the start unless the backend sets its own, in hundredths of a second
// since midnight: 08:00:00.00.
inline constexpr std::uint32_t DEFAULT_START_TIME_OF_DAY = 8u * 3600u * 100u;
// Time of day as the DOS clock gives it.
void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
             std::uint16_t& hundredths);
// Program time in nanoseconds since the machine started (virtual in the headless backend).
std::uint64_t ProgramTimeNs();
// Marks a point of the program for the trace that MILIM_TRACE asks for (for the measuring
// scripts): a prize with its number, an intermission with its drawing.
void TraceEvent(const char* name, int number);
// A menu of `lines` lines waits for the pupil's choice; 0 once it is left. The browser page
// shows the lines' digits as touch buttons; a trace records it as the point "menu".
void MenuShown(int lines);

extern std::int32_t RandSeed;
// Seeds from the time of day, or from the fixed seed when one is set.
void Randomize();
void SetFixedSeed(std::optional<std::int32_t> seed);
// 0 .. n-1 (0 when n is 0).
std::uint16_t Random(std::uint16_t n);
// The generator's draws gone through again, without RandSeed: the number Random(n) gives when
// its step leaves RandSeed at `seed`, and the seed the step before that one left.
std::uint16_t RandomAt(std::int32_t seed, std::uint16_t n);
std::int32_t RandSeedBefore(std::int32_t seed);

// ---------------------------------------------------------------------------------------------
// Ports: the 8253/8254 timer (40h..43h), the speaker gate (61h), and devices that the sound
// module plugs in (the FM chip's register-select and data ports among them).

void Outp(std::uint16_t port, std::uint8_t value);
std::uint8_t Inp(std::uint16_t port);

class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual void Write(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t Read(std::uint16_t port) = 0;
};
// Ports first..last are served by `device` (null removes it). Runs under the interrupt lock.
void AttachIoDevice(std::uint16_t first, std::uint16_t last, IoDevice* device);

// The timer chip as seen by the tick: counter 0's divisor (0 means 65536).
std::uint32_t TimerDivisor();
inline constexpr std::uint32_t PIT_HZ = 1193180;

// The run time's speaker operations: counter 2 at 1193180/hz and the gate of port 61h.
// Sound at 18 Hz or less changes nothing.
void Sound(std::uint16_t hz);
void NoSound();

// ---------------------------------------------------------------------------------------------
// Audio: everything sounded is mixed by the audio engine, at AUDIO_RATE samples per second, in
// program time. The engine also runs the timer tick at its exact sample positions.

inline constexpr int AUDIO_RATE = 44100;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds n mono samples into `out`. Runs in interrupt context.
  virtual void Mix(std::int32_t* out, int n) = 0;
};
// The FM synthesiser's output (null for none).
void SetFmSource(AudioSource* source);
// Queues `count` one-bit speaker samples at `rate` per second, played from the current program
// time on (voice clips). The samples are packed eight to a byte, bit 0 of the first byte first.
// Returns the length of the queued sound in milliseconds, rounded up.
std::uint32_t QueueSpeakerBits(const std::uint8_t* bits, std::size_t count, int rate);
// Whether an audio device plays the sound (false: silent run; the tick still runs).
bool AudioDevicePresent();
// Master volume 0..100 and mute (window keys and options).
void SetVolume(int percent);
void SetMuted(bool muted);

// ---------------------------------------------------------------------------------------------
// Files in the data folders. A file is read from the first data folder that holds it (the
// chosen folder, then the installed data for the files it lacks). In a folder a name is looked
// up exactly first; when missing, a name that differs only in letter case is used (from the
// folder's names, read once and again when the folder changes). Only regular files are found
// and opened: a named pipe or a device is never read. Every operation records its result code,
// which IOResult() reports (0 success, else a DOS-style code: 2 file not found, 6 invalid
// handle, 100 read error, 103 file not open).

void SetDataDir(const std::filesystem::path& dir);  // the one data folder
void SetDataDirs(std::vector<std::filesystem::path> dirs);  // looked in in this order
std::optional<std::filesystem::path> FindDataFile(std::string_view name);
// The file of `name` in `dir` alone, found as FindDataFile finds it in a data folder.
std::optional<std::filesystem::path> FindFileIn(const std::filesystem::path& dir,
                                                std::string_view name);
// The first `max` bytes of a regular file (fewer when it is shorter); nothing when it is not a
// regular file or cannot be read.
std::optional<std::string> ReadFileStart(const std::filesystem::path& file, std::size_t max);

int IOResult();  // result of the last file operation

// An untyped file, read in records.
class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  // Moving hands the open file over; the moved-from one is closed by its destructor.
  BinaryFile(BinaryFile&& o) noexcept { *this = std::move(o); }
  BinaryFile& operator=(BinaryFile&& o) noexcept {
    std::swap(impl_, o.impl_);
    std::swap(name_, o.name_);
    std::swap(record_size_, o.record_size_);
    return *this;
  }

  void Assign(std::string_view name);
  bool Reset(std::uint16_t record_size = 128);  // open for reading
  // Reads up to `count` records; `done` receives the whole records read.
  bool BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done);
  bool Seek(std::uint32_t record);
  std::int64_t FileSize();  // in records; -1 when not open
  bool Close();
  bool IsOpen() const;

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  std::string name_;
  std::uint16_t record_size_ = 128;
};

// A text file read line by line. Lines end with CR LF (a lone LF does not end a line); the file
// ends at its physical end or at the first Ctrl-Z; ReadLn keeps the first 255 characters of a
// line and skips the rest of it; at the end ReadLn gives an empty string. The file is read a
// few kilobytes at a time, and a termination signal noted meanwhile ends the program between
// two reads (as the next look for input would).
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Moving hands the open file over; the moved-from one is closed by its destructor.
  TextFile(TextFile&& o) noexcept { *this = std::move(o); }
  TextFile& operator=(TextFile&& o) noexcept {
    std::swap(impl_, o.impl_);
    std::swap(name_, o.name_);
    return *this;
  }

  void Assign(std::string_view name);
  bool Reset();
  bool Eof();  // false for a file that is not open
  void ReadLn(ANYSTR& line);
  bool Close();
  bool IsOpen() const;
  // The byte offset of the next line (0 for a file that is not open).
  std::uint64_t Tell() const;
  // Reading goes on at byte `from` as though the file ended at byte `to` (or at its real end,
  // whichever comes first), so that a reader can take the file's parts in an order of its own.
  void SetRange(std::uint64_t from, std::uint64_t to);

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  std::string name_;
};

// Test hook: makes file operations fail with a DOS-style code (0 leaves them working). A read
// fault strikes BinaryFile::BlockRead after `reads_before_fault` reads have succeeded; a close
// fault still closes the file but reports the code (BinaryFile and TextFile).
struct FileFaults {
  int read_code = 0;
  int reads_before_fault = 0;
  int seek_code = 0;
  int close_code = 0;
};
void SetFileFaults(const FileFaults& faults);

// Environment variables (BLASTER).
std::string GetEnv(std::string_view name);

// ---------------------------------------------------------------------------------------------
// Heap: a failed allocation yields null, never an exception. The free heap is accounted so that
// leaks of game buffers show.

void* GetMem(std::uint32_t size);
void FreeMem(void* block, std::uint32_t size);
std::uint32_t MemAvail();
void SetHeapSize(std::uint32_t bytes);
inline constexpr std::uint32_t DEFAULT_HEAP_BYTES = 512u * 1024u;

// ---------------------------------------------------------------------------------------------
// Console text: written on standard error and, while the graphics mode is on, drawn at the
// console's text cursor on the screen; line input waits for Enter.

// The 8x8 glyphs of the console in the graphics mode: 256 characters of 8 bytes, top row first,
// bit 7 the leftmost pixel (the graphics library installs its default font; null: none).
void SetConsoleFont(const std::uint8_t* glyphs2048);
void ConsoleWrite(std::string_view text);
void ConsoleWriteLn(std::string_view text);
// A note on the screen's console line `row` (0..24) alone, from its first column, where standard
// error has already been told: drawn as the console draws, the cursor left where it was.
void ConsoleShowLine(int row, std::string_view text);
std::string ConsoleReadLn();

// ---------------------------------------------------------------------------------------------
// Program end. Halt unwinds to the program's top level (RunProgram), which runs the exit
// procedure chain: while ExitProc is set it is cleared and called. ExitCode may be changed by
// the exit procedures.

using ExitProcedure = void (*)();
extern ExitProcedure ExitProc;
extern int ExitCode;

struct ProgramEnd {
  int code;
};
[[noreturn]] void Halt(int code);

// The exit code of a program stopped by a failure of the host machine (out of memory).
inline constexpr int EXIT_STOPPED = 6;

// Runs `body`, then (also when it ends through Halt) the exit procedures; returns the exit code.
// A failure of the host (an exception other than the program's end) is said in one line on
// standard error and ends the part it came from; the run then ends with EXIT_STOPPED.
int RunProgram(const std::function<void()>& body);

// The termination signal (SIGINT, SIGTERM, SIGHUP) that ended the program or has come since;
// 0 when none did. The exit code of such a run is 128 + its number, whatever the exit
// procedures set.
int TerminationSignal();

// Puts the whole machine back to its power-on state (for tests).
void ResetMachine();

// Each unit of the game that keeps state registers the reset of that state once, from the file
// that defines it (so a unit linked into a program is always registered); returns true, to
// initialise a constant with.
using StateReset = void (*)();
bool RegisterStateReset(StateReset reset);
// The machine and every registered unit back to their start values: what every test fixture
// starts from.
void ResetProgramState();

}  // namespace milim::platform
