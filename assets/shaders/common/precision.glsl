// Every fragment shader computes in full float precision: on this class of
// driver mediump keeps only 10 bits, which bands gradients and masks.
precision highp float;
