// The engine's one error path, its two log files ("Kavrel.log" kept open, "error.log"
// reopened per report) and the stage label of the log window.
#pragma once
#include <cstdio>

// Reports an error: log file, error.log, the last-error text and an optional beep.
void engine_report_error(const char* text);
// printf-style convenience around engine_report_error.
void engine_report_errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The open log file for statistics lines, NULL when it could not be opened.
FILE* engine_log_file();
// Writes to the log file when it is open.
void engine_log_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Opens the log files when they are not open (log directory rule, fresh files).
void engine_open_log_files();
// Closes the log file (shutdown); the next report or start opens fresh files.
void engine_close_log_files();
// The log directory chosen when the files were opened (native path, may be empty).
const char* engine_log_directory();

// The last-error text: at most 59 characters.
const char* engine_last_error();

// Reports are made only while the reporting switch is on (default). Returns the old value,
// so an operation can silence its own reports and restore the switch afterwards.
int engine_set_reporting(int on);

// Names the current stage of a long operation in the log window ("Load world", ...).
void log_window_set_stage(const char* label);

// Shows the engine's system-modal warning box; caption "Warning" when caption is NULL.
void engine_message_box(const char* caption, const char* text);

// Report counters (tests and diagnostics).
int engine_error_count();
int engine_beep_counter();
// The speaker mode: reports beep while it is 1 (it drops to 0 after MAX_BEEPS beeps).
int engine_get_speaker_mode();
void engine_set_speaker_mode(int mode);
// Back to a fresh reporter: counters 0, speaker mode 1, empty last-error text.
void engine_report_reset_counters();

constexpr int MAX_REPORTS = 2000;
constexpr int MAX_BEEPS = 200;
constexpr int LAST_ERROR_SIZE = 60;
