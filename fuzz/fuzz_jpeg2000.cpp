/*
 * Runs the JPEG 2000 reader on fuzzer data through the shared harness.
 */
#include "decoder_fuzzer.h"

QUORRIN_DECODER_FUZZER(quorrin::MakeJpeg2000Decoder)
