/* A library that calls its own export through the dynamic linker (no -Bsymbolic): the
 * binding check must refuse it. */
__attribute__((visibility("default"))) int Kavrel_fixture_inner(void) { return 1; }
__attribute__((visibility("default"))) int Kavrel_fixture_outer(void) { return Kavrel_fixture_inner() + 1; }
