# Sourced by the scripts that run several stages: each stage is timed, and
# stage_table prints them with their seconds and outcome, so that a slower
# stage is seen where it starts. stage_table returns non-zero when a stage failed.
STAGE_NAMES=()
STAGE_SECONDS=()
STAGE_OUTCOMES=()
STAGES_STARTED=$(date +%s)

# stage NAME COMMAND...: runs COMMAND, records its seconds and outcome, and
# returns its status.
stage() {
  local name="$1" start status
  shift
  start=$(date +%s)
  echo "== $name"
  "$@"
  status=$?
  STAGE_NAMES+=("$name")
  STAGE_SECONDS+=($(($(date +%s) - start)))
  if [ $status -eq 0 ]; then STAGE_OUTCOMES+=(passed); else STAGE_OUTCOMES+=("FAILED ($status)"); fi
  return $status
}

stage_table() {
  local i failed=0
  echo
  echo "== stages"
  printf '%-10s %8s  %s\n' stage seconds outcome
  for i in "${!STAGE_NAMES[@]}"; do
    printf '%-10s %8s  %s\n' "${STAGE_NAMES[$i]}" "${STAGE_SECONDS[$i]}" "${STAGE_OUTCOMES[$i]}"
    [ "${STAGE_OUTCOMES[$i]}" = passed ] || failed=1
  done
  printf '%-10s %8s  %s\n' total $(($(date +%s) - STAGES_STARTED)) "$([ $failed -eq 0 ] && echo passed || echo FAILED)"
  return $failed
}
