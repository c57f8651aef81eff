-- An index for the newest insert date of the steps, read at the start of a question update.
CREATE INDEX IF NOT EXISTS QUESTION_STEP_DT_INSERT ON QUESTION_STEP (DT_INSERT);
