/*
 * Runs the PSD reader on fuzzer data through the shared harness.
 */
#include "decoder_fuzzer.h"

QUORRIN_DECODER_FUZZER(quorrin::MakePsdDecoder)
