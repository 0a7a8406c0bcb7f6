#!/bin/sh
# Drives a running Vantorel from a script: opens the demo file, shows its
# last window whole and puts the marker on sample 20 of signal 1.
# Start the program first, with a topic:  vantorel "'Lab'" &
# Then:  examples/links/show_demo.sh [TOPIC]
topic=${1:-Lab}
here=$(dirname "$0")
vantorel-link exec --topic "$topic" \
  "open_file=$here/../demo.dat" \
  'zoom=full' \
  'marker=20, 1'
status=$?
if [ $status -eq 1 ]; then
  echo "Vantorel refused a command (see its answer above)" >&2
elif [ $status -ne 0 ]; then
  echo "No Vantorel serves the topic $topic" >&2
fi
exit $status
