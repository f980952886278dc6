// Engine frame.
