// The Kavrel_engine_ exports of the error report (core/report.h): the last-error text,
// fresh log files and the speaker mode.
#include "core/report.h"
#include "kavrel_api.h"

extern "C" {

KAVREL_API const char* Kavrel_engine_get_last_error(void) { return engine_last_error(); }

KAVREL_API void Kavrel_engine_clear_kavrel_log_files(void) {
  engine_close_log_files();
  engine_open_log_files();
}

KAVREL_API int Kavrel_engine_set_speaker_mode(int yes_no) {
  engine_set_speaker_mode(yes_no);
  return yes_no;
}

}  // extern "C"
