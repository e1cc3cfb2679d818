@echo off
rem Starts Quorvane from wherever it is called: the program reads its overlay,
rem data\skerrow.bmp, relative to the working directory, so it runs from the
rem folder that holds data\ (this one). setlocal gives the caller its folder back.
setlocal
cd /d "%~dp0"
quorvane.exe %*
exit /b %errorlevel%
